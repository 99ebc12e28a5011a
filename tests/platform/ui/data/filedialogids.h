// Ids of tests/platform/ui/data/filedialog.rc.
#pragma once

// One dialog template's id and the ids of its three controls.
#define IDD_TEST_SAVE_EXTRA 300
#define IDC_EXTRA_LABEL 1201
#define IDC_EXTRA_QUALITY 1202
#define IDC_EXTRA_KEEP 1203
