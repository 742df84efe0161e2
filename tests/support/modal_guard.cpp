/*
 * Reports a modal dialog that appears when none is expected, and closes it so that the test run
 * goes on. An event filter on the application sees each show event and consults a counter that
 * ExpectModals objects raise while they live. refuse() takes the same report-and-close path for a
 * dialog of the wrong kind. install() needs the QApplication to exist already.
 */
#include "modal_guard.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>

namespace modal_guard {

namespace {

// A count, so that expectations may overlap: with two alive it is 2, and ending one leaves 1,
// which still silences the filter.
int expecting = 0;
Report reportFailure;

// The dialog is the timer's context object, so nothing runs if it is deleted first.
void closeLater(QWidget* modal)
{
    // Closed from the dialog's own event loop: it may not have started yet while it is shown.
    QTimer::singleShot(0, modal, [modal] {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    });
}

void report(const QString& failure)
{
    if (reportFailure)
        reportFailure(failure);
    else
        qWarning("%s", qPrintable(failure));
}

class Watch : public QObject {
public:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Show && object->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(object);
            if (widget->isWindow() && widget->isModal() && !qobject_cast<QProgressDialog*>(widget) &&
                expecting == 0) {
                report(QStringLiteral("A dialog that the test does not expect was shown: %1").arg(describe(widget)));
                closeLater(widget);
            }
        }
        // The event is passed on, so the dialog still shows and its loop can run the queued close.
        return false;
    }
};

}  // namespace

void install(Report report)
{
    // One filter serves the process, as a second would report each dialog twice; later calls
    // replace only the report function.
    static Watch* watch = nullptr;
    if (!watch) {
        watch = new Watch;
        qApp->installEventFilter(watch);
    }
    reportFailure = std::move(report);
}

void installForQtTest()
{
    install([](const QString& failure) { QTest::qFail(qPrintable(failure), __FILE__, __LINE__); });
}

ExpectModals::ExpectModals()
{
    ++expecting;
}

ExpectModals::~ExpectModals()
{
    --expecting;
}

void refuse(QWidget* modal, const QString& expected)
{
    report(QStringLiteral("The test waited for %1 but this came: %2").arg(expected, describe(modal)));
    closeLater(modal);
}

QString describe(const QWidget* modal)
{
    if (const auto* box = qobject_cast<const QMessageBox*>(modal))
        return QStringLiteral("message box \"%1\": %2").arg(box->windowTitle(), box->text());
    if (qobject_cast<const QFileDialog*>(modal))
        return QStringLiteral("file dialog \"%1\"").arg(modal->windowTitle());
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(modal->metaObject()->className()),
                                           modal->windowTitle());
}

}  // namespace modal_guard
