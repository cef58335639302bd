// The program's error display: a message box that opens over the window it concerns.
#include "platform/error_report.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMessageBox>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Records which widgets were shown, in order.
class ShowOrder : public QObject {
public:
    QList<QWidget*> Shown;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow()) Shown << w;
        }
        return false;
    }
};

QMessageBox* WaitForMessageBox()
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return box;
    }
    return nullptr;
}

TEST(ErrorBox, AnErrorWhileTheWindowIsMadeOpensOverTheWindow)
{
    ErrorReport::SetDisplay({});
    ShowOrder order;
    qApp->installEventFilter(&order);
    QWidget window;
    // An error raised while the window is still being made, before it is shown.
    RunGuarded([] { throw EPlatformError(QStringLiteral("Cannot open the serial port \"ttyUSB7\"")); });
    window.show();
    QMessageBox* box = WaitForMessageBox();
    qApp->removeEventFilter(&order);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Cannot open the serial port \"ttyUSB7\""));
    // Owned by the window (kept above it) and shown after it.
    EXPECT_EQ(box->parentWidget(), &window);
    ASSERT_EQ(order.Shown.size(), 2);
    EXPECT_EQ(order.Shown.first(), &window);
    EXPECT_EQ(order.Shown.last(), box);
    box->close();
}

} // namespace
