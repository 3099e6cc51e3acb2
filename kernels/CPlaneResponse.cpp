/*
 * Builds both the separable and the radial response, and the kernel's polar flag picks which one
 * answers.
 */
#include "CPlaneResponse.h"

#include <cmath>
#include <numbers>

CPlaneResponse::CPlaneResponse(const kernels::KernelDescription& kernel)
    : m_bPolar(kernel.polar), m_Separable(kernel), m_Radial(kernel) {}

double CPlaneResponse::At(double fx, double fy) const {
    return m_bPolar ? m_Radial.At(std::hypot(fx, fy)) : m_Separable.At(fx) * m_Separable.At(fy);
}

double CPlaneResponse::AlongDiagonal(double f) const {
    // Divided so that (along, along) lies at distance f from 0.
    const double along = f / std::numbers::sqrt2;
    return At(along, along);
}
