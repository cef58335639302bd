// An empty Qt window that marks its first paint on stdout as the program does when
// KURSLYN_MARK_FIRST_PAINT is set: the least any Qt program takes from exec to a
// painted window on the same X server (the peer benchmark starts both).
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {
class BareWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter(this).fillRect(event->rect(), Qt::white);
        if (Marked) return;
        Marked = true;
        QTimer::singleShot(0, this, [] {
            std::fputs("first paint\n", stdout);
            std::fflush(stdout);
        });
    }

private:
    bool Marked = false;
};
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    BareWindow window;
    window.resize(1252, 747);
    window.show();
    return app.exec();
}
