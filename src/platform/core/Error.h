#pragma once

#include <QString>
#include <stdexcept>

namespace r208 {

// Base of every error the module raises. Carries a UTF-16 message for display;
// what() gives the same text in UTF-8.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message);
    const QString& message() const noexcept { return message_; }

private:
    QString message_;
};

} // namespace r208
