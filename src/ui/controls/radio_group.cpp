#include "ui/controls/radio_group.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent)
{
    Group = new QButtonGroup(this);
    Group->setExclusive(false); // so that code can leave no item selected
    Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(8, 4, 4, 4);
    Layout->setSpacing(0);
    Rebuild(items);
    connect(Group, &QButtonGroup::idClicked, this, [this](int id) {
        // A click on the selected item leaves it selected and runs nothing.
        if (id == Index) {
            Buttons[static_cast<size_t>(id)]->setChecked(true);
            return;
        }
        SetItemIndex(id);
    });
}

void TRadioGroup::Rebuild(const QStringList& items)
{
    for (QRadioButton* b : Buttons) {
        Group->removeButton(b);
        delete b;
    }
    Buttons.clear();
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        Group->addButton(b, i);
        b->installEventFilter(this);
        Layout->addWidget(b);
        Buttons.push_back(b);
    }
    if (Index >= static_cast<int>(Buttons.size())) Index = static_cast<int>(Buttons.size()) - 1;
    for (size_t i = 0; i < Buttons.size(); ++i) Buttons[i]->setChecked(static_cast<int>(i) == Index);
}

// As in the radio groups of the platform the program was designed on: Qt's own arrow
// keys do nothing in a group that may have no selection, so a keyboard could reach
// only the selected item.
bool TRadioGroup::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return QGroupBox::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const int step = (key == Qt::Key_Down || key == Qt::Key_Right) ? 1 : (key == Qt::Key_Up || key == Qt::Key_Left) ? -1 : 0;
    const auto at = std::find(Buttons.begin(), Buttons.end(), watched);
    if (step == 0 || at == Buttons.end()) return QGroupBox::eventFilter(watched, event);
    const int next = static_cast<int>(at - Buttons.begin()) + step;
    if (next >= 0 && next < static_cast<int>(Buttons.size())) {
        Buttons[static_cast<size_t>(next)]->setFocus(Qt::OtherFocusReason);
        SetItemIndex(next);
    }
    return true;
}

void TRadioGroup::SetItemIndex(int index)
{
    if (index < 0) index = -1;
    if (index >= static_cast<int>(Buttons.size())) index = static_cast<int>(Buttons.size()) - 1;
    const bool changed = index != Index;
    Index = index;
    for (size_t i = 0; i < Buttons.size(); ++i) Buttons[i]->setChecked(static_cast<int>(i) == Index);
    if (changed) emit Clicked();
}

QStringList TRadioGroup::Items() const
{
    QStringList l;
    for (QRadioButton* b : Buttons) l << b->text();
    return l;
}

void TRadioGroup::SetItem(int index, const QString& text)
{
    if (index >= 0 && index < static_cast<int>(Buttons.size())) Buttons[static_cast<size_t>(index)]->setText(text);
}

void TRadioGroup::SetItems(const QStringList& items) { Rebuild(items); }
