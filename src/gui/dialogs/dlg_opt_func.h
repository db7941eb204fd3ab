#pragma once
// TFormDlgOptFunc: the series style dialog "Функция". It edits a series' name and a copy of its
// style entry (legend, line colour, style and width, marker colour, kind and sizes) with a sample
// picture that follows every change; choosing the column kind disables what columns do not use.
// The caller fills FuncName, Style and StyleNo, runs Execute and on OK takes FuncName and Style.
#include "core/render/graph_environment.h"
#include "gui/controls/color_edit.h"

#include <QDialog>

#include <cstdint>
#include <string>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace kestrom {

class TPointStyleBox;
class TStyleBox;

class TFormDlgOptFunc : public QDialog {
    Q_OBJECT
public:
    static constexpr int SampleWidth = 54;
    static constexpr int SampleHeight = 36;

    explicit TFormDlgOptFunc(QWidget* Parent = nullptr);

    // Shows Style, FuncName and StyleNo; on OK they hold the edited values. True on OK.
    bool Execute();

    TFuncStyle Style;
    std::string FuncName; // Windows-1251
    std::uint8_t StyleNo = 0;

    // Both colour swatches ask through Runner (QColorDialog by default).
    void SetColorDialog(const TColorDialogRunner& Runner);

    void StyleToControls();
    void ControlsToStyle();
    // The style the controls show now.
    TFuncStyle ControlsStyle() const;
    // Sample picture, marker list and the column kind's enable rule from the controls.
    void UpdateSample();

    // ---- controls ----
    QGroupBox* gbShowPar = nullptr;
    QGroupBox* gbLegend = nullptr;
    QLineEdit* edNameFunc = nullptr;
    QCheckBox* cbShowLegend = nullptr;
    QGroupBox* gbLine = nullptr;
    TColorEdit* ceLine = nullptr;
    TStyleBox* Stl_LineFunc = nullptr;
    QSpinBox* SEd_SizeLine = nullptr;
    QGroupBox* gbPoint = nullptr;
    TColorEdit* cePoint = nullptr;
    TPointStyleBox* Stl_PointFunc = nullptr;
    QSpinBox* SEd_WPoint = nullptr;
    QSpinBox* SEd_HPoint = nullptr;
    QGroupBox* gbSample = nullptr;
    QFrame* pSample = nullptr;
    QLabel* ImgFunc = nullptr;
    QPushButton* bOk = nullptr;
    QPushButton* bCancel = nullptr;
};

} // namespace kestrom
