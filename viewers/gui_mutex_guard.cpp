/*
 * Tries the mutex once without waiting, and on destruction releases it only if it was taken.
 */
#include "gui_mutex_guard.h"

#include <QDebug>

GuiMutexGuard::GuiMutexGuard(QMutex& mutex, const char* what) : m_mutex(mutex), m_locked(mutex.tryLock())
{
    if (!m_locked)
        qWarning() << what << "skipped: the circular plot is being redrawn";
}

GuiMutexGuard::~GuiMutexGuard()
{
    if (m_locked)
        m_mutex.unlock();
}
