// The window in the user's locale: its own defaults are accepted, the numbers it writes use the
// locale's decimal point, and every number field takes both "." and ",". Run once more in a
// Russian and in a neutral locale (see the test list).
#include "calculator/window/main_form.h"
#include "support/window_test_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace kestrom {
namespace {

// The separator the environment's locale asks for.
QString ExpectedSeparator() {
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return std::string(value).rfind("ru", 0) == 0 ? "," : ".";
    }
    return ".";
}

class WindowLocaleTest : public ::testing::Test {
protected:
    WindowLocaleTest() {
        Form.SetErrorDisplay([this](const QString& Message) { Errors << Message; });
        Form.show();
    }
    TForm1 Form; // with the system locale's separator
    QStringList Errors;
};

TEST_F(WindowLocaleTest, TheDefaultsWorkAndNumbersAreWrittenWithTheLocalesPoint) {
    const QString sep = ExpectedSeparator();
    EXPECT_EQ(QLocale::system().decimalPoint(), sep);
    EXPECT_EQ(Form.edF->text(), "0" + sep + "5");
    Form.bUpdateEq->click();
    WaitIdle(Form);
    Form.bGraph->click();
    WaitIdle(Form);
    Form.bRisk->click();
    WaitIdle(Form);
    ASSERT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
    EXPECT_EQ(Form.edMO->text(), "0" + sep + "50");
    EXPECT_EQ(Form.edOptF->text(), "0" + sep + "25");
    EXPECT_TRUE(Form.lFinalPnL->text().contains(sep));
    Type(Form.edPbProfit, "30.5");
    EXPECT_EQ(Form.edPbLoss->text(), "69" + sep + "5");
}

TEST_F(WindowLocaleTest, EveryNumberFieldTakesBothDecimalPoints) {
    struct TCase {
        QLineEdit* Field;
        QPushButton* Button;
        const char* Value;
    };
    for (const char* point : {".", ","}) {
        for (const TCase& c :
             {TCase{Form.edMulProfit, Form.bGraph, "2%s5"},
              TCase{Form.edPbProfit, Form.bGraph, "50%s5"},
              TCase{Form.edF, Form.bUpdateEq, "0%s25"}, TCase{Form.edDrawdown, Form.bRisk, "30%s5"},
              TCase{Form.edRisk, Form.bRisk, "5%s5"}}) {
            const QString text = QString::fromLatin1(c.Value).replace("%s", point);
            SCOPED_TRACE(c.Field->objectName().toStdString() + " " + text.toStdString());
            const QString before = c.Field->text();
            Type(c.Field, text);
            c.Button->click();
            WaitIdle(Form);
            EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
            Errors.clear();
            Type(c.Field, before);
        }
    }
    // A thousands separator is no decimal point.
    Type(Form.edMulProfit, "1,000.5");
    Form.bGraph->click();
    WaitIdle(Form);
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_EQ(Errors[0], "'1,000.5' is not a valid floating point value");
}

} // namespace
} // namespace kestrom
