// CExchangeDataSource: the data source that CExchangeData puts on the clipboard. It keeps no
// data of its own that a paste target sets; when a paste target reports that it performed a
// move, it empties the clipboard, so that a cut is pasted once.
#pragma once

#include "platform/ui/oledatasource.h"

class CExchangeDataSource : public COleDataSource {
public:
    BOOL OnSetData(CLIPFORMAT cf, std::string_view data, BOOL release) override;
};
