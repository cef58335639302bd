/*
 * Keeps a column of radio buttons in step with one selected index, where -1 means none. A click on
 * another item and a choice made by code both go through SetItemIndex, which limits the index,
 * sets the buttons and runs OnClick if the index changed. Rebuild replaces the buttons without
 * running OnClick.
 */
#include "platform/radio_group.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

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
            // In a group that is not exclusive, the click has just unchecked this button.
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
        // The id equals the position in Buttons, so the click handler can use it as an index.
        Group->addButton(b, i);
        Layout->addWidget(b);
        Buttons.push_back(b);
    }
    // Index 4 with three new items becomes 2; an empty list gives -1.
    if (Index >= static_cast<int>(Buttons.size())) Index = static_cast<int>(Buttons.size()) - 1;
    for (size_t i = 0; i < Buttons.size(); ++i) Buttons[i]->setChecked(static_cast<int>(i) == Index);
}

void TRadioGroup::SetItemIndex(int index)
{
    if (index < 0) index = -1;
    if (index >= static_cast<int>(Buttons.size())) index = static_cast<int>(Buttons.size()) - 1;
    const bool changed = index != Index;
    Index = index;
    for (size_t i = 0; i < Buttons.size(); ++i) Buttons[i]->setChecked(static_cast<int>(i) == Index);
    // Comes last, so that a handler reading the index finds the new one.
    if (changed && OnClick) OnClick();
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
