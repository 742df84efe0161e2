// A lock for the mutexes that the circular plot takes on the GUI thread. There, a mutex that is
// already held can only mean that a slot was re-entered from a nested event loop; blocking would
// hang the application for good, so the guard reports the clash and its owner skips the work.
#pragma once

#include <QMutex>

class GuiMutexGuard {
public:
    // `what` names the skipped operation in the warning.
    GuiMutexGuard(QMutex& mutex, const char* what);
    ~GuiMutexGuard();
    GuiMutexGuard(const GuiMutexGuard&) = delete;
    GuiMutexGuard& operator=(const GuiMutexGuard&) = delete;

    bool locked() const { return m_locked; }

private:
    QMutex& m_mutex;
    bool m_locked;
};
