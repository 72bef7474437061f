// SPDX-License-Identifier: MIT
// Elliptic integrals of the first kind, the Jacobi elliptic functions, the modulus of a nome and
// the parameters of a Cauer (elliptic) prototype with unit pass-band edge.
#pragma once

// Convergence threshold of every series and iteration here (2^-53).
inline constexpr double kMachEp = 1.1102230246251565e-16;

// Complete elliptic integral of the first kind K(m), taking the complementary parameter
// mc = 1 - m. Polynomial approximation of Hastings' form P(mc) - ln(mc) Q(mc). Returns
// kOverflowValue at the singularity mc = 0, and 0 for mc outside [0, 1].
double EllipticK(double mc);

// Incomplete elliptic integral of the first kind F(phi | m), phi in radians, by the descending
// Landen (arithmetic-geometric mean) transformation. NaN when phi or m is not finite.
double EllipticF(double phi, double m);

struct JacobiValues
{
    double sn;
    double cn;
    double dn;
    double phi; // amplitude, sn = sin(phi)
};

// Jacobi elliptic functions of u with parameter m in [0, 1] by the arithmetic-geometric mean with
// at most eight halvings; all four values are 0 for m outside [0, 1] and NaN for a NaN m.
JacobiValues JacobiElliptic(double u, double m);

// Modulus k whose nome is q, from the theta series k = 4 sqrt(q) (B / A)^2 with
// A = 1 + 2 sum q^(i^2) and B = 1 + sum q^(i (i + 1)). Only a nome in [0, 1) has a modulus: any
// other value, and a nome so close to 1 that the series does not settle within a bounded number
// of terms, gives NaN.
double ModulusFromNome(double q);

// Parameters of a Cauer prototype of order n with pass-band edge wc = 1.
struct CauerParameters
{
    double wc; // pass-band edge (1)
    double k; // selectivity modulus 1 / wr
    double m; // k^2
    double Kk; // K(m)
    double Kpk; // K(1 - m)
    double k1; // discrimination modulus given by the degree equation
    double m1; // k1^2
    double m1p; // 1 - m1
    double Kk1; // K(m1)
    double u; // F(atan(1 / eps) | 1 - m1)
    double nu; // offset of the poles from the real axis in the elliptic argument
};

// The Cauer parameters from the selectivity wr (warped stop-band edge over pass-band edge),
// the order n and the ripple factor eps. Returns 0, or -1 when they give no prototype: wr not a
// finite positive number, the nome exp(-pi n K(1 - m) / K(m)) outside [0, 1) or not finite, or
// any parameter not finite. params is written only on success.
int ComputeCauerParameters(double wr, int n, double eps, CauerParameters& params);
