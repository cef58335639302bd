#include "platform/error_report.h"

#include <QApplication>
#include <QIODevice>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace {
std::function<void(const QString&)>& CurrentDisplay()
{
    static std::function<void(const QString&)> display;
    return display;
}

struct Route {
    const void* Owner = nullptr;
    std::function<bool(const QString&)> Take;
};

Route& CurrentRoute()
{
    static Route route;
    return route;
}

// The window a message concerns: the active one, else the program's visible window.
QWidget* OwnerWindow()
{
    if (QWidget* active = QApplication::activeWindow()) return active;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !qobject_cast<QMessageBox*>(w)) return w;
    return nullptr;
}

void ShowMessageBox(const QString& message)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        qWarning("%s", qPrintable(message));
        return;
    }
    // The box opens once the current event is done, over the window it concerns: an error
    // raised while the window is being made would otherwise open first and be covered by
    // the window when it appears (a desktop without a window manager raises nothing).
    QTimer::singleShot(0, QCoreApplication::instance(), [message] {
        // Not modal to the event loop: sentences keep arriving while the box is up.
        auto* box = new QMessageBox(QMessageBox::Critical, QApplication::applicationName(), message, QMessageBox::Ok,
                                    OwnerWindow());
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->show();
        box->raise();
    });
}
} // namespace

namespace ErrorReport {
void Show(const QString& message)
{
    // A copy: the route may remove itself while it shows the message.
    const std::function<bool(const QString&)> route = CurrentRoute().Take;
    if (route && route(message)) return;
    if (CurrentDisplay())
        CurrentDisplay()(message);
    else
        ShowMessageBox(message);
}

void SetDisplay(std::function<void(const QString&)> display) { CurrentDisplay() = std::move(display); }

void SetRoute(const void* owner, std::function<bool(const QString&)> route) { CurrentRoute() = {owner, std::move(route)}; }

void RemoveRoute(const void* owner)
{
    if (CurrentRoute().Owner == owner) CurrentRoute() = {};
}
} // namespace ErrorReport

void RunGuarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const EPlatformError& e) {
        ErrorReport::Show(e.Message);
    } catch (const std::exception& e) {
        ErrorReport::Show(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ErrorReport::Show(QStringLiteral("Unknown error"));
    }
}

QString WithReason(const QString& text, const QString& reason)
{
    const QString why = reason.trimmed();
    // Qt says "Unknown error" when the system gave no reason: there is nothing to add then.
    if (why.isEmpty() || why == QIODevice::tr("Unknown error")) return text;
    return text + QStringLiteral(": ") + why;
}
