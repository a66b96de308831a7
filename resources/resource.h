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
#define IDC_LAST_CLEAN 202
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
#define IDC_BL_KEEP_HEADING 355
#define IDC_BL_HISTORY_NOTE 356

// The preferences dialog (500-549).
#define IDD_PREFERENCES 500
#define IDC_PREF_AUTOSTART 501
#define IDC_PREF_AUTOCLEAR 502
#define IDC_PREF_RUNCLEAN 503
#define IDC_PREF_DETECTIE 504
#define IDC_PREF_PERIOD 505
#define IDC_PREF_PERIOD_SPIN 506
#define IDC_PREF_SECLEVEL 507
#define IDC_PREF_NOTIFY 508

// The setup wizard (550-649): the frame, then its five pages in index order.
#define IDD_WIZARD 550
#define IDC_WIZ_TITLE 551
#define IDC_WIZ_NOTEBOOK 552
#define IDC_WIZ_PREV 553
#define IDC_WIZ_NEXT 554
#define IDD_WIZ_PAGE_WELCOME 560
#define IDD_WIZ_PAGE_SECURITY 561
#define IDD_WIZ_PAGE_SITES 562
#define IDD_WIZ_PAGE_AUTOMATION 563
#define IDD_WIZ_PAGE_THANKS 564
#define IDC_WIZ_LABEL1 570
#define IDC_WIZ_SECLEVEL 571
#define IDC_WIZ_SECLEVEL_COMMENTS 572
#define IDC_WIZ_LABEL2 573
#define IDC_WIZ_SETLIST 574
#define IDC_WIZ_REMOVEALL 575
#define IDC_WIZ_LABEL4 576
#define IDC_WIZ_DETECTIE 577
#define IDC_WIZ_CONFIRM 578
#define IDC_WIZ_LABEL5 579

// The about box (650-699).
#define IDD_ABOUT 650
#define IDC_ABOUT_ICON 651
#define IDC_ABOUT_VERSION 652
#define IDC_ABOUT_WEBLINK 653
#define IDC_ABOUT_MAILLINK 654
#define IDC_ABOUT_LEGAL 655
#define IDC_ABOUT_LABEL2 656
