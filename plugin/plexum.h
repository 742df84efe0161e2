// The plug-in's main window.
// (Placeholder until the main dialog lands: an empty dialog with the plug-in pointer.)
#pragma once

#include <QDialog>

class Plexum_Plugin;

class Plexum : public QDialog {
    Q_OBJECT
public:
    explicit Plexum(QWidget* parent = nullptr);
    ~Plexum() override;

    Plexum_Plugin* plugin = nullptr;
};
