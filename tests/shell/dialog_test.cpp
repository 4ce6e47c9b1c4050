/*
 * Checks the information box ShowInformation opens: each way of closing it returns control to the
 * caller, and the box is modal, centred on the available area of the window's screen, titled
 * "Information", with a single default OK button. The parameterised suite runs the same test once
 * per closing answer, and a second test inspects the box itself as a QMessageBox.
 */
#include "window_fixture.h"

#include "shell/information_dialog.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

namespace zavi::testing {
namespace {

// One way of closing the box: the suffix for the test name and the answer that performs it.
struct CloseCase {
    const char* name;
    DialogAnswerer::Answer answer;
};

class InformationDialogTest : public ::testing::TestWithParam<CloseCase> {};

TEST_P(InformationDialogTest, ClosesAndTheCallerGoesOn) {
    QWidget window;
    window.show();
    bool centred = false;
    DialogAnswerer answerer({[&](QWidget* dialog) {
        const QPoint centre = window.screen()->availableGeometry().center();
        // Centres may differ by at most 8 pixels, measured as Manhattan length.
        centred = (dialog->geometry().center() - centre).manhattanLength() <= 8;  // frame and rounding
        EXPECT_TRUE(dialog->isModal());
        GetParam().answer(dialog);
    }});
    shell::ShowInformation(&window, "Ok");
    ASSERT_EQ(answerer.Seen().size(), 1u);
    EXPECT_EQ(answerer.Seen()[0].title, "Information");
    EXPECT_EQ(answerer.Seen()[0].text, "Ok");
    EXPECT_EQ(answerer.Seen()[0].buttons, QStringList{"OK"});
    EXPECT_TRUE(centred);
}

INSTANTIATE_TEST_SUITE_P(Ways, InformationDialogTest,
                         ::testing::Values(CloseCase{"Enter", DialogAnswerer::Press(Qt::Key_Return)},
                                           CloseCase{"Space", DialogAnswerer::Press(Qt::Key_Space)},
                                           CloseCase{"Escape", DialogAnswerer::Press(Qt::Key_Escape)},
                                           CloseCase{"ClickOk", DialogAnswerer::Click("OK")},
                                           CloseCase{"CloseBox", DialogAnswerer::CloseBox()}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(InformationDialogLook, HasTheInformationIconAndOneDefaultButton) {
    QWidget window;
    // The window is never shown in this test; the box still takes it as parent.
    DialogAnswerer answerer({[](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->icon(), QMessageBox::Information);
        ASSERT_NE(box->defaultButton(), nullptr);
        EXPECT_EQ(box->defaultButton()->text(), "OK");
        // accept() closes the box as OK would, so ShowInformation returns and Seen holds this one
        // box.
        box->accept();
    }});
    shell::ShowInformation(&window, "ERRO AO ler registro ACADMES");
    EXPECT_EQ(answerer.Seen().size(), 1u);
}

}  // namespace
}  // namespace zavi::testing
