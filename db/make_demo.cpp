// pluvet-demo <root>: makes what a demo installation needs from the database side, each item only
// when it is missing: installation.ini (fresh vidora password, mode 0640), the embedded server with
// the product database Pluvet and the login vidora, Quindar/DB/Pluvet.BAK, the ODBC data source
// VIDORA in <root>/odbc, and Brevot/TEMP/Servers.db. scripts/make-demo.sh runs it.
#include "db/demomaker.h"
#include "platform/errors.h"

#include <QCoreApplication>
#include <QTextStream>

#include <exception>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout), err(stderr);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 2) {
        err << "usage: pluvet-demo <installation root>\n";
        return 2;
    }
    try {
        db::DemoMaker maker(arguments.at(1));
        const QStringList made = maker.run();
        for (const QString &path : made)
            out << "made " << path << '\n';
        if (made.isEmpty())
            out << "nothing to make in " << maker.root() << '\n';
        return 0;
    } catch (const platform::Error &e) {
        err << "pluvet-demo: " << e.message() << '\n';
    } catch (const std::exception &e) {
        err << "pluvet-demo: " << e.what() << '\n';
    }
    return 1;
}
