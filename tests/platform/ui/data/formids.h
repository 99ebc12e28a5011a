// Ids of the form view test bundle.
#pragma once

#define IDD_TEST_FORM 400
#define IDD_TEST_EMPTY_FORM 401
#define IDD_TEST_BROKEN_FORM 402
#define IDC_FORM_LABEL 1100
#define IDC_FORM_NAME 1101
#define IDC_FORM_COUNT 1102
#define IDC_FORM_SHARPEN 1103
#define IDC_FORM_REVERT 1104
#define IDC_FORM_BROKEN 1105
