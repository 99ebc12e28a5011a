// Resource ids of the folder-properties window (uikit/folderpropertiesdlg.h), kept apart from
// the toolkit's other ids so that its texts change nothing else.
#pragma once

#define IDS_FOLDER_PROPS_CAPTION 62640
#define IDS_FOLDER_PROPS_NAME 62641
#define IDS_FOLDER_PROPS_LOCATION 62642
#define IDS_FOLDER_PROPS_TYPE 62643
#define IDS_FOLDER_PROPS_SIZE 62644
#define IDS_FOLDER_PROPS_CONTAINS 62645
#define IDS_FOLDER_PROPS_CREATED 62646
#define IDS_FOLDER_PROPS_MODIFIED 62647
#define IDS_FOLDER_PROPS_COUNTS 62648
#define IDS_FOLDER_PROPS_COUNTING 62649
#define IDS_FOLDER_PROPS_BYTES 62650
#define IDS_FOLDER_PROPS_UNKNOWN 62651
