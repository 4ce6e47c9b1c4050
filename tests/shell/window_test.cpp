/*
 * Checks the main window against its design: titles, geometry, captions, fonts, palette, tab
 * order, and that nothing is connected or opened on start. Further tests resize the window to
 * check that only the grid stretches. Others check the stored connection, transaction and table
 * settings. They also check how the ZAVI_DATABASE and ISC_PASSWORD environment variables replace
 * the stored database name and password.
 */
#include "window_fixture.h"

#include "shell/data_source.h"
#include "shell/db_grid.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zavi::testing {
namespace {

class MainWindowTest : public WindowTest {};

TEST_F(MainWindowTest, IsBuiltAsDesignedWithNothingConnected) {
    OpenWindow();
    shell::TForm1& f = *form_;
    EXPECT_EQ(f.objectName(), "Form1");
    EXPECT_EQ(f.windowTitle(),
              "ZAVI - GERAR VARIOS ORCAMENTOS MOVENDO TODO O SALDO DO ESTOQUE PARA GERAR VENDA E  NFE PARA FECHAR A EMPRESA");
    EXPECT_EQ(f.size(), QSize(912, 442));
    EXPECT_EQ(f.DBGrid2()->geometry(), QRect(0, 0, 912, 200));
    EXPECT_EQ(f.BitBtn1()->geometry(), QRect(501, 203, 75, 25));
    EXPECT_EQ(f.BitBtn1()->text(), "BitBtn1");
    EXPECT_EQ(f.Edit_CODIGO()->geometry(), QRect(374, 206, 121, 21));
    EXPECT_TRUE(f.Edit_CODIGO()->text().isEmpty());
    EXPECT_EQ(f.Label1()->pos(), QPoint(56, 208));
    EXPECT_EQ(f.Label1()->text(), "CÓDIGO DO CLIENTE QUE VAI SER GERADO O ORÇAMENTO");
    EXPECT_EQ(f.Label2()->pos(), QPoint(56, 233));
    EXPECT_EQ(f.Label2()->text(), "LOCAL DO BANCO A SER LIDO  C:\\ZIDAZOVA\\DB\\ZAVI.ZAV");
    EXPECT_TRUE(f.Label2()->font().bold());
    EXPECT_EQ(f.Label2()->font().family(), "MS Sans Serif");
    EXPECT_EQ(f.DBGrid2()->font().family(), "Tahoma");
    EXPECT_EQ(f.BitBtn1()->font().family(), "Tahoma");
    EXPECT_EQ(f.font().family(), "MS Sans Serif");
    // The window background uses the same colour as buttons.
    EXPECT_EQ(f.palette().color(QPalette::Window), f.palette().color(QPalette::Button));
    for (const char* name : {"DBGrid2", "BitBtn1", "Edit_CODIGO", "Label1", "Label2"})
        EXPECT_NE(f.findChild<QWidget*>(name), nullptr) << name;
    EXPECT_EQ(f.DsProduto->objectName(), "DsProduto");
    // Tab order: the grid, the button, the box.
    QStringList order;
    // Walks the focus chain once around from the form back to itself, keeping only the three
    // focusable controls in the order met.
    for (QWidget* w = f.nextInFocusChain(); w != &f; w = w->nextInFocusChain())
        if (w == f.DBGrid2() || w == f.BitBtn1() || w == f.Edit_CODIGO()) order << w->objectName();
    EXPECT_EQ(order, (QStringList{"DBGrid2", "BitBtn1", "Edit_CODIGO"}));
    // The client library is loaded; nothing is connected or opened.
    EXPECT_EQ(f.ConZAVI.ServerType(), "IBServer");
    EXPECT_FALSE(f.ConZAVI.Connected());
    EXPECT_FALSE(f.TransZAVI.Active());
    EXPECT_FALSE(f.TBL_ACADPROD.Active());
    EXPECT_FALSE(QApplication::windowIcon().isNull());
}

TEST_F(MainWindowTest, GridFollowsTheWidthAndTheRestKeepsItsPlace) {
    OpenWindow();
    // Width and height both grow, but only the grid's width must follow; its height stays 200.
    form_->resize(1300, 700);
    // Lets the resize and any layout work run before geometries are read.
    QTest::qWait(20);
    EXPECT_EQ(form_->DBGrid2()->geometry(), QRect(0, 0, 1300, 200));
    EXPECT_EQ(form_->BitBtn1()->geometry(), QRect(501, 203, 75, 25));
    EXPECT_EQ(form_->Edit_CODIGO()->geometry(), QRect(374, 206, 121, 21));
}

TEST_F(MainWindowTest, StoredSettingsWithTheLinuxOverrides) {
    ::setenv("ISC_PASSWORD", "segredo-de-teste", 1);
    OpenWindow();
    ::unsetenv("ISC_PASSWORD");
    EXPECT_EQ(form_->ConZAVI.DatabaseName(), dbFile_.Path());
    // The user name stays as stored while the password comes from the environment.
    EXPECT_EQ(form_->ConZAVI.Params(), (std::vector<std::string>{"user_name=SYSDBA", "password=segredo-de-teste"}));
    EXPECT_FALSE(form_->ConZAVI.LoginPrompt());
    EXPECT_EQ(form_->ConZAVI.DefaultTransaction(), &form_->TransZAVI);
    // Read-committed with record versions and nowait, committing with retaining by default.
    EXPECT_EQ(form_->TransZAVI.Params(), (std::vector<std::string>{"read_committed", "rec_version", "nowait"}));
    EXPECT_EQ(form_->TransZAVI.DefaultAction(), db::TTransactionAction::TACommitRetaining);
    EXPECT_EQ(form_->TBL_ACADPROD.TableName(), "ACADPROD");
    EXPECT_EQ(form_->DsProduto->DataSet(), &form_->TBL_ACADPROD);
    EXPECT_TRUE(form_->DsProduto->AutoEdit());
}

TEST_F(MainWindowTest, WithoutOverridesTheStoredDatabaseNameStands) {
    ::unsetenv("ZAVI_DATABASE");
    OpenWindow();
    EXPECT_EQ(form_->ConZAVI.DatabaseName(), "C:\\ZIDAZOVA\\DB\\ZAVI.ZAV");
    EXPECT_EQ(form_->ConZAVI.Params().at(1), "password=");
}

}  // namespace
}  // namespace zavi::testing
