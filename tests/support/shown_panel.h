// The panel shown and active, as a user meets it after the first fix: the bell on, a
// guide beside the program, the instrument and the 0-360 test offered. For tests
// that press keys (they link QTest).
#pragma once

#include "support/test_support.h"

#include "ui/window/form1.h"

#include <QPushButton>
#include <QTest>

class ShownPanelTest : public FormTest {
protected:
    void SetUp() override
    {
        Folder.Write(QStringLiteral("Kurslyn.ini"), "[BELLS]\r\nSHIPBELL=ENABLED\r\n");
        Folder.Write(QStringLiteral("Kurslyn-for-Windows-README.pdf"), "%PDF-1.4\n%%EOF\n");
        MakeForm();
        Form->Controls().BtnFullScreen->setEnabled(true);
        Form->Controls().BtnTest360->setEnabled(true);
        Form->show();
        Form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    }
};
