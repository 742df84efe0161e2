#include "plexum.h"

// Placeholder bodies until the estimation lands.
void Plexum::computeConnectivity() {}
void Plexum::computeConnectivityForSubject(int) {}
