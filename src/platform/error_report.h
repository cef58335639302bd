// Errors raised by the platform layers inside an event, and the one guard that
// every event handler runs in: the error's message is shown and the program goes on.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

class EPlatformError : public std::runtime_error {
public:
    explicit EPlatformError(const QString& message)
        : std::runtime_error(message.toStdString()), Message(message) {}
    QString Message;
};

namespace ErrorReport {
// Shows a message: a message box in the program, the recorder in tests.
void Show(const QString& message);
// Replaces the display (tests install a recorder); an empty function restores the message box.
void SetDisplay(std::function<void(const QString&)> display);
}

// Runs one event handler: an error it raises is shown with its message.
void RunGuarded(const std::function<void()>& handler);
