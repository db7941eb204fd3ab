#pragma once
// TFormEnvGrph: the chart settings dialog "Опции графика: ". Six pages (X axis, Y axis, grid,
// general, colours, series) make the whole settings record editable, together with the axis
// labels, the captions and the series. It works on copies that it owns: Execute copies the
// chart's record, captions, label lists and series in, and on OK hands back references to the
// copies, which the caller takes over before it frees the dialog (the series only when
// FuncsChanged). "Загрузить..." and "Сохранить..." read and write the record as an options file.
//
// The record <-> control values and their rules are the core's (env_controls), the series page's
// commands too (func_list_editor); this class places the controls, moves values between them and
// runs the nested dialogs. File, font, colour and message dialogs are injectable.
#include "core/dialogs/env_controls.h"
#include "core/dialogs/func_list_editor.h"
#include "core/render/draw_params.h"
#include "core/render/graph_environment.h"
#include "core/render/graph_extension.h"
#include "core/series/legends_axis.h"
#include "core/series/list_funcs.h"
#include "gui/controls/color_edit.h"
#include "gui/dialogs/font_dialog.h"
#include "gui/support/error_display.h"
#include "gui/support/file_dialogs.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace kestrom {

class TRadioGroup;
class TStyleBox;

// Pages of the dialog, as the chart remembers the one shown last.
enum TEnvPage : std::uint8_t {
    epAxisX = 0,
    epAxisY = 1,
    epGrid = 2,
    epGeneral = 3,
    epColors = 4,
    epFuncs = 5,
};
inline constexpr int kEnvPageCount = 6;

// The controls of one axis: its page and its group on the grid page.
struct TAxisPageControls {
    QWidget* Page = nullptr;
    QGroupBox* gbScale = nullptr;
    QCheckBox* ChBox_AutoGap = nullptr;
    QLineEdit* Ed_Min = nullptr;
    QLineEdit* Ed_Max = nullptr;
    QCheckBox* ChBox_Log = nullptr; // the axis' TAxisExtension::Log
    QGroupBox* gbRight = nullptr;   // Y only: the right axis (TGraphExtension::AxisY2)
    QCheckBox* ChBox_LogRight = nullptr;
    QLineEdit* Ed_TitleRight = nullptr;
    QCheckBox* ChBox_Date = nullptr;    // X only: TAxisExtension::Date
    QLineEdit* Ed_DateFormat = nullptr; // X only: TAxisExtension::DateFormat, empty: by the span
    QGroupBox* gbZoom = nullptr;
    QCheckBox* ChBox_ShowZoom = nullptr;
    QLineEdit* Ed_ZoomMin = nullptr;
    QLineEdit* Ed_ZoomMax = nullptr;
    QGroupBox* gbExact = nullptr;
    QCheckBox* ChBox_AutoExact = nullptr;
    QSpinBox* SEd_Exact = nullptr;
    QGroupBox* gbMark = nullptr;
    TRadioGroup* rgMark = nullptr;
    QPushButton* bFontLeg = nullptr;
    QLabel* lAngle = nullptr;
    QSpinBox* SEd_Angle = nullptr;
    QGroupBox* gbMarkLeg = nullptr; // labels group
    QPushButton* bLegend = nullptr;
    QGroupBox* gbThin = nullptr;
    QCheckBox* ChBox_AutoLeg = nullptr;
    QLabel* lStrtLeg = nullptr;
    QSpinBox* seStrtLeg = nullptr;
    QSpinBox* seStepLeg = nullptr;
    QGroupBox* gbMarkNum = nullptr;     // numbers group
    QCheckBox* ChBox_IntGrid = nullptr; // X only
    QGroupBox* gbFill = nullptr;
    QCheckBox* ChBox_AutoGrid = nullptr;
    QLineEdit* Ed_StartGrid = nullptr;
    QLineEdit* Ed_StepGrid = nullptr;
    QGroupBox* gbGrid = nullptr; // on the grid page
    QCheckBox* ChBox_ShowGrid = nullptr;
    TColorEdit* ceGrid = nullptr;
    TStyleBox* Stl_Grid = nullptr;
};

class TFormEnvGrph : public QDialog {
    Q_OBJECT
public:
    explicit TFormEnvGrph(QWidget* Parent = nullptr);
    ~TFormEnvGrph() override;

    // Copies Params' objects in, opens on page Page (0..5; another value keeps the first page),
    // runs the dialog and writes the page shown last into Page however it ends. On OK Params'
    // five members refer to the dialog's own copies and true is returned; on Cancel Params is
    // left as it was.
    bool Execute(std::uint8_t& Page, TDrawParams& Params);

    // ---- the dialog's copies ----
    TGraphEnvironment Environment;
    TGraphExtension Extension; // the settings beyond the record; options files carry them too
    TCaptions Captions;
    TLegendsAxis LegendsX;
    TLegendsAxis LegendsY;
    TListFuncs Funcs;
    // FuncIndex and FuncsChanged of the series page.
    TFuncListEditor FuncList{Funcs, Environment};
    int FuncIndex() const { return FuncList.FuncIndex; }
    bool FuncsChanged() const { return FuncList.FuncsChanged; }

    // ---- injectable services (tests replace them) ----
    void SetFileDialog(TFileDialogRunner Runner) { FFileDialog = std::move(Runner); }
    void SetFontDialog(TFontDialogRunner Runner) { FFontDialog = std::move(Runner); }
    // Every colour swatch of the dialog and of its series style dialog.
    void SetColorDialog(TColorDialogRunner Runner);
    void SetErrorDisplay(TErrorDisplay Display) { FErrorDisplay = std::move(Display); }
    // Shows the message after a save; an information box by default.
    void SetMessageDisplay(std::function<void(const QString&)> Display) {
        FMessageDisplay = std::move(Display);
    }
    // Decimal separator of the real-number edits and of the nested dialogs; the system locale's
    // by default.
    void SetDecimalSeparator(char Separator) { FSeparator = Separator; }
    char DecimalSeparator() const { return FSeparator; }

    // ---- record <-> controls ----
    // Every page from Environment and the label counts, then every enable rule.
    void EnvToControls();
    // Stores the controls into Environment; a text that is not a number throws
    // EEnvControlValue and leaves Environment as it was.
    void ControlsToEnv();
    TEnvControls ReadControls() const;
    void WriteControls(const TEnvControls& Controls);
    // Enables and shows the controls by the rules of the check boxes and radio groups.
    void UpdateEnables();

    // ---- handlers (the controls run them through the error display; called directly they
    // throw) ----
    // OK: stores the controls and closes, or shows the refused text's edit and stays open.
    void OkClick();
    void FontLegClick(TAxisPageControls& Axis, TFontRec& Font);
    void sb_FontLegBoxClick();
    void LegendClick(TAxisPageControls& Axis, TLegendsAxis& Legends, const QString& Title);
    void bCaptionsClick();
    void bSaveClick();
    void bLoadClick();

    // ---- series page ----
    void SelectFunc(int Index);
    void UpdateFuncButtons();
    void RightAxisClick(bool Checked);
    void FillBandControls();
    void BandChange();
    void FillFuncList();
    void RefreshFuncList();
    bool NewFunc();
    void bDeleteClick();
    void bEditClick();
    void bOptionsClick();
    void bUpClick();
    void bDownClick();
    // Item Row's check mark was clicked.
    void FuncCheckClick(int Row, bool Checked);
    // Pixel height of an item of the series list.
    int FuncItemHeight() const;

    TFileDialogRequest LoadDlg;
    TFileDialogRequest SaveDlg;

    // ---- controls ----
    QTabWidget* PageControl = nullptr;
    std::array<QWidget*, kEnvPageCount> Pages{}; // pAxisX .. pFuncs
    TAxisPageControls AxisX;
    TAxisPageControls AxisY;
    // General page.
    QGroupBox* gbLegends = nullptr;
    QCheckBox* ChBox_ShowLegBox = nullptr;
    QCheckBox* ChBox_ShowHoriz = nullptr;
    QToolButton* sb_FontLegBox = nullptr;
    QGroupBox* gbFrame = nullptr;
    QCheckBox* ChBox_AutoPosFrame = nullptr;
    QCheckBox* ChBox_CenterFrame = nullptr;
    QLineEdit* Ed_FrameLeft = nullptr;
    QLineEdit* Ed_FrameTop = nullptr;
    QLineEdit* Ed_FrameWidth = nullptr;
    QLineEdit* Ed_FrameHeight = nullptr;
    QPushButton* bCaptions = nullptr;
    // Colours page.
    TColorEdit* ceIntBorder = nullptr;
    TColorEdit* ceIntFon = nullptr;
    TColorEdit* ceExtBorder = nullptr;
    TColorEdit* ceExtFon = nullptr;
    TColorEdit* ceLegBoxBorder = nullptr;
    TColorEdit* ceLegBoxFon = nullptr;
    QCheckBox* ChBox_ShowZeroLine = nullptr;
    TColorEdit* ceZeroLine = nullptr;
    // Series page.
    QListWidget* clbFuncs = nullptr;
    QPushButton* bNew = nullptr;
    QPushButton* bDelete = nullptr;
    QPushButton* bEdit = nullptr;
    QPushButton* bOptions = nullptr;
    QPushButton* bUp = nullptr;
    QPushButton* bDown = nullptr;
    // The current series' style is scaled on the right axis (TFuncStyleExtension::RightAxis).
    QCheckBox* ChBox_RightAxis = nullptr;
    // The current series' style draws a band (TFuncStyleExtension): down to the style of the
    // series chosen ("нет": none), in a colour, with an opacity in percent.
    QComboBox* cbBandTo = nullptr;
    TColorEdit* ceBand = nullptr;
    QSpinBox* seBandOpacity = nullptr;
    // Outside the pages.
    QPushButton* Ok = nullptr;
    QPushButton* bCancel = nullptr;
    QPushButton* bLoad = nullptr;
    QPushButton* bSave = nullptr;

private:
    void CreateAxisPage(TAxisId Axis);
    TAxisExtension& ExtensionAxis(TAxisId Axis);
    TAxisPageControls& AxisPage(TAxisId Axis) { return Axis == TAxisId::X ? AxisX : AxisY; }
    const TAxisPageControls& AxisPage(TAxisId Axis) const {
        return Axis == TAxisId::X ? AxisX : AxisY;
    }
    void CreateGridPage();
    void CreateGeneralPage();
    void CreateColorsPage();
    void CreateFuncsPage();
    void Guarded(const std::function<void()>& Handler);
    // The page and edit of a refused text, focused with its text selected.
    void FocusEdit(TEnvEdit Edit);
    QLineEdit* EditOf(TEnvEdit Edit) const;
    void UpdateLabelStart(TAxisPageControls& Axis, int Labels);
    void ChooseFont(TFontRec& Font);
    void UpdateHelpContext();
    std::array<TColorEdit*, 10> ColorEdits() const;

    TFileDialogRunner FFileDialog;
    TFontDialogRunner FFontDialog;
    TColorDialogRunner FColorDialog;
    TErrorDisplay FErrorDisplay;
    std::function<void(const QString&)> FMessageDisplay;
    char FSeparator;
    bool FFilling = false; // the series list is being filled: its signals are no clicks
};

} // namespace kestrom
