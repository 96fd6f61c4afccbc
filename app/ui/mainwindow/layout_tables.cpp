// The main window's actions, menus, pop-up menu and tool bar.
#include "layout_tables.h"

namespace mvmain {

// One entry per action: object name, menu caption, shortcut text ("" for none) and function
// number. BuildLayout makes a QAction of each, sets the shortcut only when the text is non-empty,
// and stores the number as the action's data only when it is 0 or more. The processing actions run
// 0, 1 and 3..70; every -1 action carries no number, and the Dsp actions later get their zoom
// percent (6..1600) as data instead. A caption of "-" (HistSepaAction) makes a named separator
// with no text. SaveAction sits in no menu or tool bar and is reached only through Ctrl+S.
const ActionDef kActions[] = {
    {"UndoAction", "元に戻す(&U)", "Ctrl+Z", 0},
    {"RedoAction", "やり直し(&R)", "Ctrl+Y", 1},
    {"DepthTo16Action", "&16ビット画像に変換...", "", 3},
    {"DepthTo8Action", "&8ビット画像に変換...", "", 4},
    {"LutAction", "色調補正(&C)...", "", 5},
    {"CompositeAction", "合成(&C)", "", 6},
    {"GrayScaleAction", "グレースケール画像に変換(&G)", "Ctrl+Shift+G", 7},
    {"ChMixerAction", "チャンネルミキサー(&C)...", "", 8},
    {"MonoChroAction", "白黒2値画像に変換(&M)...", "", 9},
    {"ColorInvAction", "階調の反転(&R)", "Ctrl+Shift+I", 10},
    {"MoveAveAction", "平滑化(&A)...", "", 11},
    {"MinAction", "最小値(&I)...", "", 12},
    {"MaxAction", "最大値(&X)...", "", 13},
    {"MedianAction", "中間値(&M)...", "", 14},
    {"RobertsAction", "輪郭（ロバーツ）(&R)...", "", 16},
    {"PrewittAction", "輪郭（プレウィット）(&P)...", "", 17},
    {"SobelAction", "輪郭（ソーベル）(&S)...", "", 18},
    {"LaplacianAction", "輪郭（ラプラシアン）(&L)...", "", 19},
    {"RobinsonAction", "輪郭（ロビンソン） (&B)...", "", 20},
    {"PrewittTempAction", "輪郭（プレウィット・テンプレート型) (&T)...", "", 21},
    {"KrschAction", "輪郭（キルシュ）(&K)...", "", 22},
    {"ShrinkAction", "縮退(&S)", "Ctrl+Shift+S", 23},
    {"ExpandAction", "膨張(&E)", "Ctrl+Shift+E", 24},
    {"TrimAcnodeAction", "孤立点除去(&T)", "Ctrl+Shift+T", 25},
    {"MorphAction", "カスタムフィルタ(&C)...", "", 26},
    {"CustomFilterAction", "カスタムフィルタ(&C)...", "", 27},
    {"ReCanvasAction", "キャンバスのリサイズ(&C)...", "", 28},
    {"DeInterlaceAction", "インタレース解除(&D)...", "", 29},
    {"ReSizeAction", "リサイズ(&S)...", "", 30},
    {"RotateAction", "回転(&R)...", "", 31},
    {"HSkewAction", "水平スキュー(&H)...", "", 32},
    {"VSkewAction", "垂直スキュー(&V)...", "", 33},
    {"AffineAction", "アフィン変換(&A)...", "", 34},
    {"LabelingAction", "ラベリング(&L)", "", 35},
    {"HistgramAction", "ヒストグラム(&H)...", "F3", 36},
    {"AnalyLocAction", "投影値の計測（&P）...", "", 37},
    {"AnalyColAction", "特徴量の計測(&C)...", "", 38},
    {"User00Action", "ユーザ処理00", "", 39},
    {"User01Action", "ユーザ処理01", "", 40},
    {"User02Action", "ユーザ処理02", "", 41},
    {"User03Action", "ユーザ処理03", "", 42},
    {"User04Action", "ユーザ処理04", "", 43},
    {"User05Action", "ユーザ処理05", "", 44},
    {"User06Action", "ユーザ処理06", "", 45},
    {"User07Action", "ユーザ処理07", "", 46},
    {"User10Action", "ユーザ処理10", "", 47},
    {"User11Action", "ユーザ処理11", "", 48},
    {"User12Action", "ユーザ処理12", "", 49},
    {"User13Action", "ユーザ処理13", "", 50},
    {"User14Action", "ユーザ処理14", "", 51},
    {"User15Action", "ユーザ処理15", "", 52},
    {"User16Action", "ユーザ処理16", "", 53},
    {"User17Action", "ユーザ処理17", "", 54},
    {"User20Action", "ユーザ処理20", "", 55},
    {"User21Action", "ユーザ処理21", "", 56},
    {"User22Action", "ユーザ処理22", "", 57},
    {"User23Action", "ユーザ処理23", "", 58},
    {"User24Action", "ユーザ処理24", "", 59},
    {"User25Action", "ユーザ処理25", "", 60},
    {"User26Action", "ユーザ処理26", "", 61},
    {"User27Action", "ユーザ処理27", "", 62},
    {"User30Action", "ユーザ処理30", "", 63},
    {"User31Action", "ユーザ処理31", "", 64},
    {"User32Action", "ユーザ処理32", "", 65},
    {"User33Action", "ユーザ処理33", "", 66},
    {"User34Action", "ユーザ処理34", "", 67},
    {"User35Action", "ユーザ処理35", "", 68},
    {"User36Action", "ユーザ処理36", "", 69},
    {"User37Action", "ユーザ処理37", "", 70},
    {"OpenAction", "開く(&O)...", "Ctrl+O", -1},
    {"SaveAction", "上書き保存(&S)", "Ctrl+S", -1},
    {"SaveAsAction", "名前を付けて保存(&A)...", "", -1},
    {"Hist0Action", "&0", "", -1},
    {"Hist1Action", "&1", "", -1},
    {"Hist2Action", "&2", "", -1},
    {"Hist3Action", "&3", "", -1},
    {"HistSepaAction", "-", "", -1},
    {"ExitAction", "アプリケーションの終了(&X)", "", -1},
    {"CopyAction", "コピー(&C)", "Ctrl+C", -1},
    {"PasteAction", "新規画像として貼り付け(&P)", "Ctrl+V", -1},
    {"CloseCpBdAction", "クリップボードをクリア(&E)", "Ctrl+E", -1},
    {"CaptureWithZEPHCAPAction", "NTSCキャプチャーボード（Zeph NTSC Vantor）...", "", -1},
    {"CaptureWithQEL9700Action", "NTSCキャプチャーボード（QEL 9700 NTSC_Ocelo）...", "", -1},
    {"GridAction", "グリッド(&G)", "Ctrl+G", -1},
    {"DumpAction", "ピクセル値画面の表示(&P)...", "F2", -1},
    {"FreeAction", "ピクセル表示の常時更新(&U)", "", -1},
    {"ShowBetaAction", "β版機能を表示(&B)", "", -1},
    {"OptionAction", "オプション(&O)...", "", -1},
    {"AboutAction", "バージョン情報(&A)...", "", -1},
    {"HelpAction", "ヘルプ(&I)", "F1", -1},
    {"Dsp6Action", "１／１６(&6)", "", -1},
    {"Dsp12Action", "１／８(&8)", "", -1},
    {"Dsp25Action", "１／４(&4)", "", -1},
    {"Dsp50Action", "１／２(&2)", "", -1},
    {"Dsp100Action", "等倍表示", "Ctrl+Q", -1},
    {"Dsp200Action", "ｘ２(&2)", "", -1},
    {"Dsp400Action", "ｘ４(&4)", "", -1},
    {"Dsp800Action", "ｘ８(&8)", "", -1},
    {"Dsp1600Action", "ｘ１６(&1)", "", -1},
    {"ZoomAction", "拡大(&Z)", "Ctrl+I", -1},
    {"WideAction", "縮小(&W)", "Ctrl+U", -1},
    {"DspAllAction", "全体表示(&L)", "Ctrl+L", -1},
    {"JumpMarkAction", "ポインタへジャンプ(&J)", "", -1},
};
// Follows the table's length, so entries can be added without touching the count.
const int kActionCount = sizeof kActions / sizeof kActions[0];

namespace {
// Item lists of the sub-menus. Each name is looked up first as a menu, then as an action; "-"
// becomes a separator, and the nullptr ends the list, as BuildLayout stops only at a null item.
const char* const kMagnify[] = {"Dsp200Action", "Dsp400Action", "Dsp800Action", "Dsp1600Action", nullptr};
// Runs from the smallest reduction towards the strongest: 1/2 down to 1/16.
const char* const kReduce[] = {"Dsp50Action", "Dsp25Action", "Dsp12Action", "Dsp6Action", nullptr};
// The "-" splits the bit-depth conversions from the colour ones.
const char* const kMode[] = {"DepthTo16Action", "DepthTo8Action", "-", "GrayScaleAction", "ChMixerAction",
                             "MonoChroAction", nullptr};
const char* const kColor[] = {"LutAction", "ColorInvAction", nullptr};
const char* const kGeometry[] = {"ReCanvasAction", "DeInterlaceAction", "ReSizeAction", "RotateAction",
                                 "HSkewAction", "VSkewAction", "AffineAction", nullptr};
// Robinson, PrewittTemp and Krsch are listed here but hidden when the layout is built, so the
// second separator then comes straight after Laplacian.
const char* const kGrayFilter[] = {"MoveAveAction", "MinAction", "MaxAction", "MedianAction", "-",
                                   "RobertsAction", "PrewittAction", "SobelAction", "LaplacianAction",
                                   "RobinsonAction", "PrewittTempAction", "KrschAction", "-",
                                   "CustomFilterAction", nullptr};
// MorphAction has the same caption as CustomFilterAction but a different function number (26
// against 27).
const char* const kMonoFilter[] = {"ShrinkAction", "ExpandAction", "TrimAcnodeAction", "-", "MorphAction", nullptr};
// Each user sub-menu holds eight actions; its first digit is the sub-menu and its second the slot,
// and the function numbers run on from 39 (User00) to 70 (User37).
const char* const kUser0[] = {"User00Action", "User01Action", "User02Action", "User03Action", "User04Action",
                              "User05Action", "User06Action", "User07Action", nullptr};
const char* const kUser1[] = {"User10Action", "User11Action", "User12Action", "User13Action", "User14Action",
                              "User15Action", "User16Action", "User17Action", nullptr};
const char* const kUser2[] = {"User20Action", "User21Action", "User22Action", "User23Action", "User24Action",
                              "User25Action", "User26Action", "User27Action", nullptr};
const char* const kUser3[] = {"User30Action", "User31Action", "User32Action", "User33Action", "User34Action",
                              "User35Action", "User36Action", "User37Action", nullptr};
// The capture actions sit in the File menu, below Save as.
const char* const kFile[] = {"OpenAction", "SaveAsAction", "-", "CaptureWithZEPHCAPAction",
                             "CaptureWithQEL9700Action", "HistSepaAction", "Hist0Action", "Hist1Action",
                             "Hist2Action", "Hist3Action", "-", "ExitAction", nullptr};
// CompositeAction is added last but hidden when the layout is built.
const char* const kEdit[] = {"UndoAction", "RedoAction", "-", "CopyAction", "PasteAction", "CloseCpBdAction",
                             "CompositeAction", nullptr};
// MagnifyMenuItem and ReduceMenuItem are sub-menus, found because kMenus builds them before
// ViewMenuItem.
const char* const kView[] = {"Dsp100Action", "DspAllAction", "MagnifyMenuItem", "ReduceMenuItem", "-",
                             "ZoomAction", "WideAction", "-", "JumpMarkAction", "GridAction", "-", "DumpAction",
                             "FreeAction", "-", "ShowBetaAction", nullptr};
// Holds only sub-menus, all defined earlier in kMenus.
const char* const kPrepare[] = {"ModeMenuItem", "ColorMenuItem", "GeometryMenuItem", "GrayFilterMenuItem",
                                "MonoChroFilterMenuItem", nullptr};
const char* const kTransform[] = {"LabelingAction", nullptr};
const char* const kAnaly[] = {"HistgramAction", "AnalyLocAction", "AnalyColAction", nullptr};
// The four user sub-menus, each hidden when the layout is built, as is ToolMenuItem itself on the
// menu bar.
const char* const kTool[] = {"UserFunc0MenuItem", "UserFunc1MenuItem", "UserFunc2MenuItem", "UserFunc3MenuItem",
                             nullptr};
const char* const kConfig[] = {"OptionAction", nullptr};
const char* const kHelp[] = {"HelpAction", "AboutAction", nullptr};
}  // namespace

// Menus in build order: a menu is looked up by name while later menus are filled, so each sub-menu
// must come before every menu that lists it. Moving ViewMenuItem above MagnifyMenuItem, for
// example, would make "MagnifyMenuItem" resolve as an action name instead. Each menu's own action
// is named after it with "Action" appended.
const MenuDef kMenus[] = {
    {"MagnifyMenuItem", "拡大(&K)", kMagnify},
    {"ReduceMenuItem", "縮小(&S)", kReduce},
    {"ModeMenuItem", "階調・色数(&M)", kMode},
    {"ColorMenuItem", "色調補正(&C)", kColor},
    {"GeometryMenuItem", "サイズ・回転(&G)", kGeometry},
    {"GrayFilterMenuItem", "グレースケール用フィルタ(&G)", kGrayFilter},
    {"MonoChroFilterMenuItem", "白黒2値用フィルタ(&B)", kMonoFilter},
    {"UserFunc0MenuItem", "ユーザ0", kUser0},
    {"UserFunc1MenuItem", "ユーザ1", kUser1},
    {"UserFunc2MenuItem", "ユーザ2", kUser2},
    {"UserFunc3MenuItem", "ユーザ3", kUser3},
    {"FileMenuItem", "ファイル(&F)", kFile},
    {"EditMenuItem", "編集(&E)", kEdit},
    {"ViewMenuItem", "表示(&V)", kView},
    {"PrepareMenuItem", "前処理(&P)", kPrepare},
    {"ImgTransformMenuItem", "画像変換(&C)", kTransform},
    {"ImgAnalyMenuItem", "画像解析(&S)", kAnaly},
    {"ToolMenuItem", "ツール(&T)", kTool},
    {"ConfigMenuItem", "設定(&O)", kConfig},
    {"HelpMenuItem", "ヘルプ(&H)", kHelp},
};
// Like kActionCount, the count follows the table.
const int kMenuCount = sizeof kMenus / sizeof kMenus[0];

// Top-level menus, left to right on the menu bar, each of them also built through kMenus; the list
// ends at nullptr.
const char* const kMenuBar[] = {"FileMenuItem", "EditMenuItem", "ViewMenuItem", "PrepareMenuItem",
                                "ImgTransformMenuItem", "ImgAnalyMenuItem", "ToolMenuItem", "ConfigMenuItem",
                                "HelpMenuItem", nullptr};
// The pop-up menu's items; "-" becomes a separator and the other names are actions only, as no
// sub-menu lookup is done here.
const char* const kPopupItems[] = {"ZoomAction", "WideAction", "Dsp100Action", "DspAllAction", "-",
                                   "JumpMarkAction", "GridAction", "DumpAction", "FreeAction", nullptr};
// Tool-bar items. "|" is a separator and "Label_Rate" places the zoom-rate label, 48 pixels wide,
// before the zoom buttons; every other name is an action that gets its icon by name and its tool
// tip from its caption, while its icon stays out of the menus.
const char* const kToolBarItems[] = {"OpenAction", "SaveAsAction", "|", "UndoAction", "RedoAction", "|",
                                     "CopyAction", "PasteAction", "|", "Label_Rate", "ZoomAction", "WideAction",
                                     "Dsp100Action", "DspAllAction", "|", "JumpMarkAction", "GridAction",
                                     "DumpAction", "FreeAction", "|", "OptionAction", nullptr};
// The same 20 menu names in the same order as kMenus, with no null at the end; the array is sized
// at 20, so index i names the same menu in both tables only while the two are kept in step.
const char* const kVisibilityOrder[20] = {
    "MagnifyMenuItem", "ReduceMenuItem", "ModeMenuItem", "ColorMenuItem", "GeometryMenuItem",
    "GrayFilterMenuItem", "MonoChroFilterMenuItem", "UserFunc0MenuItem", "UserFunc1MenuItem",
    "UserFunc2MenuItem", "UserFunc3MenuItem", "FileMenuItem", "EditMenuItem", "ViewMenuItem",
    "PrepareMenuItem", "ImgTransformMenuItem", "ImgAnalyMenuItem", "ToolMenuItem", "ConfigMenuItem",
    "HelpMenuItem"};

}  // namespace mvmain
