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

// The cached-sites browser: a child template that the add-site dialog embeds.
#define IDD_CACHED_SITES_FRAME 300
#define IDC_CS_SELECT_LABEL 301
#define IDC_CS_TRACES_LABEL 302
#define IDC_CS_TOTAL 303
#define IDC_CS_CURRENT 304
#define IDC_CS_SITES 305
#define IDC_CS_PAGES 306
#define IDC_CS_FILES 307
#define IDC_CS_COOKIES 308
#define IDC_CS_HISTORY 309
#define IDM_CS_OPEN_SELECTED 310

// The add-site dialog: the browser on top, the site URL below ("Add site" is IDOK).
#define IDD_ADD_SITE 320
#define IDC_AS_URL_LABEL 321
#define IDC_AS_SITE_URL 322

// The black list editor "Sites Black List" ("Close" is the default button).
#define IDD_BLACK_LIST 340
#define IDC_BL_SITES 341
#define IDC_BL_GROUP 342
#define IDC_BL_WEB_PAGES 343
#define IDC_BL_WEB_IMAGES 344
#define IDC_BL_WEB_OTHER 345
#define IDC_BL_COOKIES 346
#define IDC_BL_HISTORY 347
#define IDC_BL_LEVEL_LABEL 348
#define IDC_BL_LEVEL 349
#define IDC_BL_ADD 350
#define IDC_BL_EDIT 351
#define IDC_BL_REMOVE 352
#define IDC_BL_CLOSE 353
#define IDC_BL_REMOVE_ALL 354
