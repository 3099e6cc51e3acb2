/*
 * Rewrites the methods chosen on the command line so that they carry the kernel parameters given
 * with it. It notes which parameters were given, collects pointers to the methods that the current
 * run uses, and sends each through Apply, which skips fixed methods. The options must have been
 * read before, since both the values and the choices come from them. On an error the methods
 * handled earlier may already be changed, so the options should not be used after one.
 */
#include "KernelParameters.h"

#include <vector>

namespace {

// Which of the parameters the command line gave.
struct Given {
    bool blur = false;
    bool taper = false;
    bool polar = false;
    bool antiring = false;
};

// Gives `method` the parameters given if it is a family kernel; false with `reason` set when the
// taper does not fit below its radius. What is not given stays the kernel's own (the blur of
// ewa_lanczossharp, the strength of ewa_lanczos4sharpest).
bool Apply(const RenderOptions& options, const Given& given, MethodChoice& method, bool& anyFamily,
           QString& reason) {
    if (!method.IsFamily()) {
        return true;
    }
    anyFamily = true;
    const kernels::KernelFamily& kernel = method.Kernel();
    // The comparison is strict because a taper T equal to the radius R would make R - T, the
    // divisor in the tapered kernel, zero: with radius 3, 2.9 passes and 3 is refused. The radius
    // is read before the new blur is applied, so a --blur given alongside does not raise this
    // limit.
    if (given.taper && options.taper >= kernel.BaseRadius()) {
        reason = QStringLiteral("--taper %1 must lie below the radius of %2, %3")
                     .arg(options.taper)
                     .arg(QString::fromStdString(method.Name()))
                     .arg(kernel.BaseRadius());
        return false;
    }
    // The changes build up on a copy, each step starting from the result of the one before;
    // `method` is replaced only once all of them are in.
    kernels::KernelFamily changed = kernel;
    if (given.blur) {
        changed = changed.WithBlur(options.blur);
    }
    if (given.taper) {
        changed = changed.WithTaper(options.taper);
    }
    if (given.polar) {
        changed = changed.WithPolar(true);
    }
    if (given.antiring) {
        changed = changed.WithAntiring(options.antiring);
    }
    method = MethodChoice(changed);
    return true;
}

}  // namespace

QString ApplyKernelParameters(const GivenOptions& given, RenderOptions& options) {
    const Given which{given.Has("--blur"), given.Has("--taper"), given.Has("--polar"),
                      given.Has("--antiring")};
    // Without this return, a plain run with a fixed method would reach the check for a family
    // kernel below and be refused.
    if (!which.blur && !which.taper && !which.polar && !which.antiring) {
        return {};
    }
    // Pointers, so that Apply changes the choices inside `options` itself. They stay valid because
    // no container they point into is resized here.
    std::vector<MethodChoice*> methods;
    // The first case that holds decides, so the order is a precedence: --kernel, then --score or
    // --report, then a comparison, then the tiles, and the single method last.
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
        if (!Apply(options, which, *method, anyFamily, reason)) {
            return reason;
        }
    }
    // One family kernel among the methods is enough: six fixed tiles and one family tile pass, and
    // the fixed ones stay as they were. An empty list ends here too.
    if (!anyFamily) {
        // Names one option only, the first given in this order: with --polar and --taper both
        // present the message says --taper.
        return QStringLiteral("%1 applies to the kernels of the family; no method named is one")
            .arg(QLatin1String(which.blur    ? "--blur"
                               : which.taper ? "--taper"
                               : which.polar ? "--polar"
                                             : "--antiring"));
    }
    return {};
}
