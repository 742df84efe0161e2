#include "plexum.h"

// Placeholder bodies until the results list lands.
void Plexum::subjects_OpenSelected() {}
void Plexum::subjects_OpenSelected(QModelIndex) {}
void Plexum::subjects_ReleaseSelected() {}
void Plexum::subjects_ReleaseAll() {}
void Plexum::group_ComputeDistance() {}
void Plexum::group_SelectedSubjects() {}
