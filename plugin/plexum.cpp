#include "plexum.h"

// Placeholder bodies until the dialog's form and subject table land.

Plexum::Plexum(QWidget* parent) : QDialog(parent)
{
    setObjectName("Plexum");
    setWindowFlags(Qt::WindowStaysOnTopHint);
}

Plexum::~Plexum()
{
    plugin = nullptr;
}

void Plexum::addSubject(bool) {}
void Plexum::removeSubject(bool) {}
void Plexum::removeAllSubjects(bool) {}
void Plexum::openVTCFile(bool) {}
void Plexum::openVOIFile(bool) {}
void Plexum::openPRTFile(bool) {}
void Plexum::subjectNameChanged(QString, int) {}
void Plexum::toggled_useProtocol(bool) {}
void Plexum::vmrDocumentChanged(int) {}
void Plexum::makeSubjectImmutable(int) {}
void Plexum::closeDialog(bool) {}
void Plexum::toggled_keepWindowOnTop(bool) {}
bool Plexum::subjectIsValid(int) { return false; }
void Plexum::updateSubjectsCounterAndList(int) {}
void Plexum::addSubjectToList(const QString&, int) {}
