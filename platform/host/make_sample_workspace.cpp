// make-sample-workspace <dir>: writes the sample workspace and its ground truth into <dir>.

#include "sample_workspace.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList arguments = app.arguments();
    // Takes exactly one argument. A leading hyphen is read as an option and not as a folder name,
    // so "--help" prints the usage and creates nothing. Status 2 marks wrong usage, 1 a failed
    // write.
    if (arguments.size() != 2 || arguments[1].startsWith(QLatin1Char('-'))) {
        err << "usage: make-sample-workspace <dir>\n";
        return 2;
    }
    QString error;
    if (!standin::writeSampleWorkspace(arguments[1], &error)) {
        err << "make-sample-workspace: " << error << "\n";
        return 1;
    }
    QTextStream(stdout) << "Wrote the sample workspace to " << arguments[1] << "\n";
    return 0;
}
