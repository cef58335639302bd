// The window canvas used by the instrument drawing. (Filled in with the instrument.)
#pragma once

class TCanvas {
public:
    virtual ~TCanvas() = default;
};
