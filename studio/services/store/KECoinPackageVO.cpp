#include "studio/services/store/KECoinPackageVO.h"

namespace kestrane {

KECoinPackageVO::KECoinPackageVO(std::string id, float price, int value, std::string category)
    : id_(std::move(id)), price_(price), value_(value), category_(std::move(category)) {}

KECoinPackageVO::~KECoinPackageVO() {
    engine::assignRetained(resultBundle_, nullptr);
}

void KECoinPackageVO::setResultBundle(engine::Dictionary* bundle) {
    engine::assignRetained(resultBundle_, bundle);
}

}  // namespace kestrane
