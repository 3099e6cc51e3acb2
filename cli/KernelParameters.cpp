#include "KernelParameters.h"

#include <vector>

namespace {

// Gives `method` the parameters if it is a family kernel; false with `reason` set when the taper
// does not fit below its radius.
bool Apply(const RenderOptions& options, MethodChoice& method, bool& anyFamily, QString& reason) {
    if (!method.IsFamily()) {
        return true;
    }
    anyFamily = true;
    const kernels::KernelFamily& kernel = method.Kernel();
    if (options.taper >= kernel.BaseRadius()) {
        reason = QStringLiteral("--taper %1 must lie below the radius of %2, %3")
                     .arg(options.taper)
                     .arg(QString::fromStdString(method.Name()))
                     .arg(kernel.BaseRadius());
        return false;
    }
    method = MethodChoice(kernel.WithBlur(options.blur).WithTaper(options.taper));
    return true;
}

}  // namespace

QString ApplyKernelParameters(const GivenOptions& given, RenderOptions& options) {
    const bool blur = given.Has("--blur");
    const bool taper = given.Has("--taper");
    if (!blur && !taper) {
        return {};
    }
    std::vector<MethodChoice*> methods;
    if (given.Has("--kernel")) {
        methods.push_back(&options.kernel);
    } else if (given.Has("--score") || given.Has("--report")) {
        for (MethodChoice& method :
             given.Has("--score") ? options.scoreMethods : options.reportMethods) {
            methods.push_back(&method);
        }
    } else if (options.comparing) {
        methods = {&options.compareA, &options.compareB};
    } else if (options.allInOne) {
        for (MethodChoice& tile : options.tiles) {
            methods.push_back(&tile);
        }
    } else {
        methods.push_back(&options.method);
    }
    bool anyFamily = false;
    QString reason;
    for (MethodChoice* method : methods) {
        if (!Apply(options, *method, anyFamily, reason)) {
            return reason;
        }
    }
    if (!anyFamily) {
        return QStringLiteral("%1 applies to the kernels of the family; no method named is one")
            .arg(QLatin1String(blur ? "--blur" : "--taper"));
    }
    return {};
}
