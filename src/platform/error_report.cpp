#include "platform/error_report.h"

#include <QApplication>
#include <QIODevice>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace {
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

void ErrorReport::Show(const QString& message)
{
    // A copy: the route may remove itself while it shows the message.
    const Route route = TakenBy;
    if (route && route(message)) return;
    if (Shown)
        Shown(message);
    else
        ShowMessageBox(message);
}

void ErrorReport::SetDisplay(Display display) { Shown = std::move(display); }

void ErrorReport::SetRoute(const void* owner, Route route)
{
    RouteOwner = owner;
    TakenBy = std::move(route);
}

void ErrorReport::RemoveRoute(const void* owner)
{
    if (RouteOwner != owner) return;
    RouteOwner = nullptr;
    TakenBy = nullptr;
}

void ErrorReport::RunGuarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const EPlatformError& e) {
        Show(e.Message);
    } catch (const std::exception& e) {
        Show(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        Show(QStringLiteral("Unknown error"));
    }
}

QString WithReason(const QString& text, const QString& reason)
{
    const QString why = reason.trimmed();
    // Qt says "Unknown error" when the system gave no reason: there is nothing to add then.
    if (why.isEmpty() || why == QIODevice::tr("Unknown error")) return text;
    return text + QStringLiteral(": ") + why;
}
