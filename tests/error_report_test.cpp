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
    ErrorReport report; // shows a message box
    ShowOrder order;
    qApp->installEventFilter(&order);
    QWidget window;
    // An error raised while the window is still being made, before it is shown.
    report.RunGuarded([] { throw EPlatformError(QStringLiteral("Cannot open the serial port \"ttyUSB7\"")); });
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

TEST(ErrorReport, EachReportShowsOnItsOwnDisplayAndRoute)
{
    QStringList shownA, shownB, routed;
    ErrorReport a, b;
    a.SetDisplay([&](const QString& m) { shownA << m; });
    b.SetDisplay([&](const QString& m) { shownB << m; });
    const int owner = 0, other = 0;
    a.SetRoute(&owner, [&](const QString& m) {
        routed << m;
        return true;
    });
    a.RunGuarded([] { throw EPlatformError(QStringLiteral("Cannot open /dev/ttyUSB7")); });
    b.RunGuarded([] { throw std::runtime_error("plain failure"); });
    a.RemoveRoute(&other); // not its owner: the route stays
    a.Show(QStringLiteral("still routed"));
    a.RemoveRoute(&owner);
    a.Show(QStringLiteral("on the display"));
    EXPECT_EQ(routed, QStringList({QStringLiteral("Cannot open /dev/ttyUSB7"), QStringLiteral("still routed")}));
    EXPECT_EQ(shownA, QStringList{QStringLiteral("on the display")});
    EXPECT_EQ(shownB, QStringList{QStringLiteral("plain failure")});
}

} // namespace
