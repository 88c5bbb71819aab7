#pragma once
#include <QString>
#include <stdexcept>

namespace platform {

// Base of every error the programs raise on purpose. The message is shown to the user
// as it stands by the default error handler, so it must never hold a secret.
class Error : public std::runtime_error {
public:
    explicit Error(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A file or folder could not be read, written, created or renamed. The message names the path
// and the system's reason.
class FileError : public Error {
public:
    using Error::Error;
};

} // namespace platform
