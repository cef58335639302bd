// The radio group: its click handler runs whenever the selection changes, from a
// user's click or from code, and not otherwise.
#include "ui/controls/radio_group.h"

#include <QRadioButton>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A group of three items that records the index its handler sees at each run.
struct Watched {
    Watched() : Group(QStringLiteral("Speed unit:"), {QStringLiteral("Knots"), QStringLiteral("Kmh"), QStringLiteral("Mph")})
    {
        QObject::connect(&Group, &TRadioGroup::Clicked, [this] { Seen.push_back(Group.ItemIndex()); });
    }
    QList<QRadioButton*> Buttons() const { return Group.findChildren<QRadioButton*>(); }
    // The index the buttons show: the one checked button, -1 for none, -2 for several.
    int CheckedIndex() const
    {
        int found = -1;
        const auto buttons = Buttons();
        for (int i = 0; i < buttons.size(); ++i) {
            if (!buttons[i]->isChecked()) continue;
            if (found != -1) return -2;
            found = i;
        }
        return found;
    }
    TRadioGroup Group;
    std::vector<int> Seen;
};

TEST(RadioGroup, StartsWithNothingSelectedAndShowsItsItems)
{
    Watched w;
    EXPECT_EQ(w.Group.ItemIndex(), -1);
    EXPECT_EQ(w.CheckedIndex(), -1);
    EXPECT_EQ(w.Group.Items(), (QStringList{QStringLiteral("Knots"), QStringLiteral("Kmh"), QStringLiteral("Mph")}));
    EXPECT_EQ(w.Group.Caption(), QStringLiteral("Speed unit:"));
    EXPECT_EQ(w.Buttons().size(), 3);
}

TEST(RadioGroup, SelectionFromCode)
{
    const struct {
        int start;    // selected before (set without a handler)
        int set;      // index given
        int expected; // index afterwards
        bool runs;    // whether the handler runs
    } cases[] = {
        {0, 1, 1, true},    {0, 2, 2, true},    {2, 0, 0, true},
        {0, 0, 0, false},   {1, 1, 1, false},   // the item already selected
        {0, -1, -1, true},  {0, -7, -1, true},  // a negative index: none selected
        {-1, -1, -1, false}, {-1, -5, -1, false},
        {-1, 0, 0, true},
        {0, 3, 2, true},    {0, 99, 2, true},   // past the end: the last item
        {2, 3, 2, false},   {2, 1000, 2, false},
    };
    for (const auto& c : cases) {
        Watched w;
        w.Group.SetItemIndex(c.start);
        w.Seen.clear();
        w.Group.SetItemIndex(c.set);
        const std::string name = std::to_string(c.start) + " -> " + std::to_string(c.set);
        EXPECT_EQ(w.Group.ItemIndex(), c.expected) << name;
        EXPECT_EQ(w.CheckedIndex(), c.expected) << name;
        if (c.runs) {
            EXPECT_EQ(w.Seen, std::vector<int>{c.expected}) << name << ": the handler sees the new index once";
        } else {
            EXPECT_TRUE(w.Seen.empty()) << name;
        }
    }
}

TEST(RadioGroup, UserClicks)
{
    Watched w;
    w.Group.SetItemIndex(0);
    w.Seen.clear();
    const auto buttons = w.Buttons();

    buttons[2]->click();
    EXPECT_EQ(w.Group.ItemIndex(), 2);
    EXPECT_EQ(w.CheckedIndex(), 2);
    EXPECT_EQ(w.Seen, std::vector<int>{2});

    // A click on the selected item keeps it selected and runs nothing.
    buttons[2]->click();
    EXPECT_EQ(w.Group.ItemIndex(), 2);
    EXPECT_EQ(w.CheckedIndex(), 2);
    EXPECT_EQ(w.Seen, std::vector<int>{2});

    buttons[1]->click();
    buttons[0]->click();
    EXPECT_EQ(w.Group.ItemIndex(), 0);
    EXPECT_EQ(w.CheckedIndex(), 0);
    EXPECT_EQ(w.Seen, (std::vector<int>{2, 1, 0}));

    // From no selection a click selects.
    w.Group.SetItemIndex(-1);
    w.Seen.clear();
    buttons[1]->click();
    EXPECT_EQ(w.Group.ItemIndex(), 1);
    EXPECT_EQ(w.CheckedIndex(), 1);
    EXPECT_EQ(w.Seen, std::vector<int>{1});
}

TEST(RadioGroup, ItemTextsChangeWithoutClick)
{
    Watched w;
    w.Group.SetItemIndex(1);
    w.Seen.clear();
    w.Group.SetItem(0, QStringLiteral("Knob"));
    w.Group.SetItem(1, QStringLiteral("Km/t"));
    w.Group.SetItem(2, QString());
    w.Group.SetItem(3, QStringLiteral("beyond"));  // no such item: nothing happens
    w.Group.SetItem(-1, QStringLiteral("before"));
    w.Group.SetCaption(QStringLiteral("Fartenhed:"));
    EXPECT_TRUE(w.Seen.empty());
    EXPECT_EQ(w.Group.ItemIndex(), 1);
    EXPECT_EQ(w.CheckedIndex(), 1);
    EXPECT_EQ(w.Group.Items(), (QStringList{QStringLiteral("Knob"), QStringLiteral("Km/t"), QString()}));
    EXPECT_EQ(w.Group.Caption(), QStringLiteral("Fartenhed:"));
}

TEST(RadioGroup, WithoutHandlerSelectionStillChanges)
{
    TRadioGroup g(QStringLiteral("Compass:"), {QStringLiteral("North UP"), QStringLiteral("Ship course UP")});
    g.SetItemIndex(1);
    EXPECT_EQ(g.ItemIndex(), 1);
    g.findChildren<QRadioButton*>()[0]->click();
    EXPECT_EQ(g.ItemIndex(), 0);
}

TEST(RadioGroup, HandlerThatSelectsAgainSeesEachChange)
{
    // A handler may change the selection itself; each change runs it once more.
    Watched w;
    w.Group.SetItemIndex(0);
    w.Seen.clear();
    QObject::disconnect(&w.Group, &TRadioGroup::Clicked, nullptr, nullptr);
    QObject::connect(&w.Group, &TRadioGroup::Clicked, [&w] {
        w.Seen.push_back(w.Group.ItemIndex());
        if (w.Group.ItemIndex() == 2) w.Group.SetItemIndex(1);
    });
    w.Group.SetItemIndex(2);
    EXPECT_EQ(w.Group.ItemIndex(), 1);
    EXPECT_EQ(w.CheckedIndex(), 1);
    EXPECT_EQ(w.Seen, (std::vector<int>{2, 1}));
}

} // namespace
