#include "plexum.h"

Plexum::Plexum(QWidget* parent) : QDialog(parent)
{
    setObjectName("Plexum");
    setWindowFlags(Qt::WindowStaysOnTopHint);
}

Plexum::~Plexum()
{
    plugin = nullptr;
}
