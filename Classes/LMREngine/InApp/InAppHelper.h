#pragma once

#include <string>

namespace lumora {

// The in-app purchase controller over the app's billing classes. So far it answers a products
// request the next frame with "kInAppHelperProductsLoaded", or with "kInAppHelperProductsLoadFailed"
// or not at all as a test sets; the billing bridge comes with the store.
class InAppHelper {
public:
    enum class ProductsAnswer { Loaded, Failed, None };

    static InAppHelper* GetInstance();
    static const std::string& ProductsLoadedEvent();
    static const std::string& ProductsLoadFailedEvent();

    void LoadProducts();
    void SetProductsAnswer(ProductsAnswer answer) { answer_ = answer; }
    int productRequests() const { return productRequests_; }
    void Reset();

private:
    InAppHelper() = default;

    ProductsAnswer answer_ = ProductsAnswer::Loaded;
    int productRequests_ = 0;
};

}  // namespace lumora
