#pragma once
// TFormDlgNewFunc: the small dialog "Функция" that asks for the name and the number of points of
// a new series (1 to 10000, 100 at first). It only asks; the series page creates the series.
#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace kestrom {

class TFormDlgNewFunc : public QDialog {
    Q_OBJECT
public:
    explicit TFormDlgNewFunc(QWidget* Parent = nullptr);

    // Shows the dialog with the name edit focused; true when closed with OK.
    bool Execute();
    // The name as Windows-1251 bytes; it may be empty.
    std::string GetFuncName() const;
    int GetPointCount() const;

    QLabel* Label1 = nullptr;
    QLineEdit* eNameFunc = nullptr;
    QLabel* Label2 = nullptr;
    QSpinBox* seCountPnt = nullptr;
    QPushButton* bOk = nullptr;
    QPushButton* bCancel = nullptr;
};

} // namespace kestrom
