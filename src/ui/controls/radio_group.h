// A group box of radio buttons with an item index. Clicked is told whenever the
// selection changes, from a user's click or from code, and not when the group is
// set to the item already selected or when only an item's text changes.
#pragma once

#include <QGroupBox>
#include <QStringList>

#include <functional>
#include <vector>

class QRadioButton;
class QButtonGroup;
class QVBoxLayout;

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);

    int ItemIndex() const { return Index; }
    // A negative index selects nothing; an index past the end selects the last item.
    void SetItemIndex(int index);

    QStringList Items() const;
    void SetItem(int index, const QString& text);
    void SetItems(const QStringList& items);
    QString Caption() const { return title(); }
    void SetCaption(const QString& caption) { setTitle(caption); }

signals:
    // The selection changed, by a click, a key or code (not when set to the item it is).
    void Clicked();

protected:
    // The arrow keys move the selection through the items.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Rebuild(const QStringList& items);
    std::vector<QRadioButton*> Buttons;
    QButtonGroup* Group = nullptr;
    QVBoxLayout* Layout = nullptr;
    int Index = -1;
};
