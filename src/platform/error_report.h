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

// Where the errors of one program (or one test) are shown. Made before the window, so
// errors raised while the window is made reach it, and handed to all who show errors.
class ErrorReport {
public:
    using Display = std::function<void(const QString&)>;
    using Route = std::function<bool(const QString&)>;

    // Shows a message: a message box in the program, the recorder in tests.
    void Show(const QString& message);
    // Replaces the display (tests install a recorder); an empty function restores the message box.
    void SetDisplay(Display display);
    // A place that may take a message before the display does: while the route returns
    // true the message is shown there and not by the display (the full-screen instrument
    // shows it in its own colours, where a bright box would blind at night). One route at
    // a time; its owner removes it (a later owner's route stays).
    void SetRoute(const void* owner, Route route);
    void RemoveRoute(const void* owner);
    // Runs one event handler: an error it raises is shown with its message.
    void RunGuarded(const std::function<void()>& handler);

private:
    Display Shown;
    const void* RouteOwner = nullptr;
    Route TakenBy;
};

// An error text with the system's reason after a colon, or alone when the system gave
// none (Qt's "Unknown error").
QString WithReason(const QString& text, const QString& reason);

