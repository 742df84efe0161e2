// A watch over the dialogs the application shows modally. A test that expects one says so, with
// a ModalDriver that has answers left or an ExpectModals scope; any other modal dialog or message
// box fails the running test at once, naming its title and text, and is closed, so that the test
// goes on instead of waiting for an answer that never comes. Progress dialogs, which close
// themselves, are left alone.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace modal_guard {

using Report = std::function<void(const QString& failure)>;

// Watches the application's windows from now on; `report` is told of every unexpected dialog.
// A later call replaces the report.
void install(Report report);
// The watch for QtTest programs: the running test function fails with the dialog's description.
void installForQtTest();

// While one lives, modal dialogs are expected: the test answers them itself.
class ExpectModals {
public:
    ExpectModals();
    ~ExpectModals();
    ExpectModals(const ExpectModals&) = delete;
    ExpectModals& operator=(const ExpectModals&) = delete;
};

// For an answer given to a dialog of the wrong kind: reports `modal` as unexpected (the test
// waited for `expected`) and closes it.
void refuse(QWidget* modal, const QString& expected);

// A message box's title and text, or another dialog's kind and title, for a failure message.
QString describe(const QWidget* modal);

}  // namespace modal_guard
