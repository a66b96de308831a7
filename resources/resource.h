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
