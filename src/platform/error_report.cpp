#include "platform/error_report.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace {
std::function<void(const QString&)>& CurrentDisplay()
{
    static std::function<void(const QString&)> display;
    return display;
}

void ShowMessageBox(const QString& message)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        qWarning("%s", qPrintable(message));
        return;
    }
    // Not modal to the event loop: sentences keep arriving while the box is up.
    auto* box = new QMessageBox(QMessageBox::Critical, QApplication::applicationName(), message, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}
} // namespace

namespace ErrorReport {
void Show(const QString& message)
{
    if (CurrentDisplay())
        CurrentDisplay()(message);
    else
        ShowMessageBox(message);
}

void SetDisplay(std::function<void(const QString&)> display) { CurrentDisplay() = std::move(display); }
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
