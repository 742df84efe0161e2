// Steps shared by the probability conversions and the correlation routines.
#pragma once

namespace numerics_internal {

// t value of a correlation r with df degrees of freedom, r·sqrt(df / ((1 + r)(1 - r))), in double
// with 1e-20 added to both factors, rounded to float.
float t_of_correlation(float r, float df);

// Two-tailed probability of t with df degrees of freedom, I_{df/(t²+df)}(df/2, 1/2).
float two_tailed_t_probability(float t, float df);

}  // namespace numerics_internal
