// Identifiers shared by brisora.rc and the code that loads its templates and controls.
#pragma once

// The application's icon (the first icon group: also the executable's icon).
#define IDI_BRISORA 1

// The progress window "PDLG": text, files bar, passes bar and STOP (the cancel id).
#define IDC_PROGRESS_TEXT 10
#define IDC_FILES_BAR 11
#define IDC_PASS_BAR 22
#define IDC_STOP 2

// The confirmation before a clean run removes anything.
#define IDD_CONFIRM_DELETE 100
#define IDC_FILES 1001

// The tray's two images: while a clean runs, and when idle.
#define IDI_TRAY_BUSY 2
#define IDI_TRAY_IDLE 3

// The main window. Each button and check box bound to an action carries the action's command
// id, so a click, the action's shortcut and its tray-menu item send the same command.
#define IDD_MAIN 200
#define IDC_MINIMIZE 201
#define IDA_CLEAN_NOW 210
#define IDA_SHOW_SITE_LIST 211
#define IDA_SHOW_PREFS 212
#define IDA_IE_AUTODETECT 213
#define IDA_SILENT_MODE 214
#define IDA_SHOW_MAIN_WINDOW 215
#define IDA_ABOUT 216
#define IDA_EXIT 217
