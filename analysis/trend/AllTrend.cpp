/*
 * Maps a kind number to one of three trend models and returns the text that the model produces.
 * Each GetTip call builds and loads a new model, while Init keeps only the caller's pointer, so
 * the quotes must outlive the calls.
 */
#include "analysis/trend/AllTrend.h"

#include "analysis/trend/BLBand.h"
#include "analysis/trend/LSQ.h"
#include "analysis/trend/MA.h"
#include "analysis/trend/Support.h"

using vxtrend::Guarded;

vxAllTrend::~vxAllTrend() = default;

int vxAllTrend::Init(const std::vector<Quote>* quoteArray) {
    quotes = quoteArray;
    return 1;
}

std::string vxAllTrend::GetTip(int kind, long period, double) const {
    return Guarded(std::string(), [&] {
        switch (kind) {
        case 0: {
            vxMA model;
            model.Init(quotes);
            return model.GetCurTip(static_cast<int>(period));
        }
        case 2: {
            vxBLBand model;
            model.Init(quotes);
            // The band needs more than 10 closes; with fewer CalcData returns 0 and the tip is
            // empty.
            return model.CalcData(10, 0.95) == 1 ? model.GetCurTip() : std::string();
        }
        case 3: {
            vxLSQ model;
            model.Init(quotes);
            return model.GetCurTip();
        }
        default:
            return std::string();
        }
    });
}
