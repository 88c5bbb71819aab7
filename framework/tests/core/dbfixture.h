#pragma once
// An embedded server with an empty product database "Pluvet" (schema only) and the login vidora,
// in a temporary installation; the core object connected to it the way the start-up does.
#include <QDateTime>
#include <QString>
#include <memory>

namespace db::testing {
class TestInstallation;
}
namespace sql {
class Connection;
}

namespace fixture {

// Every value a query returns, through the core object's connection (Tconexao::Consulta).
QString values(const QString &sql);

class ProductDatabase {
public:
    ProductDatabase();  // QFAILs through the returned state: check ok()
    ~ProductDatabase(); // frees the core object and the data module

    bool ok() const { return m_ok; }
    QString error() const { return m_error; }
    QString password() const;
    // A second connection to the product database as vidora, as another workstation has.
    std::unique_ptr<sql::Connection> otherWorkstation() const;
    // Shifts the server clock so that GETDATE() reads about this moment.
    void setServerTime(const QDateTime &moment) const;
    // Statements as the database administrator (integrated security), on the product database.
    void admin(const QString &statement) const;

private:
    std::unique_ptr<db::testing::TestInstallation> m_install;
    bool m_ok = false;
    QString m_error;
};

} // namespace fixture
