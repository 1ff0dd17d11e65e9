// The formulas follow Reeds and Shepp's paper (1990), numbered there 8.1 to 8.11, worked in the
// frame of the start pose with lengths in turning radii. Each base formula covers one word; the
// other words of its family come from three symmetries of the plane: time-flip (drive it all the
// other way: x, phi negated), reflection (swap up and down: y, phi negated) and backwards (the
// same path read from its end).
#include "engine/planning/reeds_shepp.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bp::planning {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kZero = -1e-9;  // lengths this small below zero still count as zero

using Word = const char*;  // 'L' up, 'R' down, 'S' straight, one letter per piece

// One word with its signed lengths in turning radii, negative meaning reverse. For arcs that is
// also the angle in radians. Only the first `n` entries of `t` are used.
struct Candidate {
  Word word;
  double t[5];
  int n;
};

// Wraps an angle to [-pi, pi): 3.5 becomes about -2.78, and pi itself becomes -pi. An arc of half
// a turn or more thus comes out negative, so the formulas that require a forward arc reject it.
double mod2pi(double a) {
  double v = std::fmod(a, 2.0 * kPi);
  if (v < -kPi)
    v += 2.0 * kPi;
  else if (v >= kPi)
    v -= 2.0 * kPi;
  return v;
}

void polar(double x, double y, double& r, double& theta) {
  r = std::sqrt(x * x + y * y);
  theta = std::atan2(y, x);
}

// Finds the first arc (tau) and the last (omega) of a four-arc word once its middle arcs u and v
// are known. The sign of t2 decides whether tau needs another half turn. omega then follows from
// the headings, which must add up to phi.
void tauOmega(double u, double v, double xi, double eta, double phi, double& tau, double& omega) {
  const double delta = mod2pi(u - v);
  const double a = std::sin(u) - std::sin(delta);
  const double b = std::cos(u) - std::cos(delta) - 1.0;
  const double t1 = std::atan2(eta * a - xi * b, xi * a + eta * b);
  const double t2 = 2.0 * (std::cos(delta) - std::cos(v) - std::cos(u)) + 3.0;
  tau = t2 < 0 ? mod2pi(t1 + kPi) : mod2pi(t1);
  omega = mod2pi(tau - u + v - phi);
}

// 8.1
bool lpSpLp(double x, double y, double phi, double& t, double& u, double& v) {
  // Works on the line between the centres of the first and last circle: its length is the straight
  // piece, its angle the first arc. A goal at x = 2, y = 0, phi = 0 gives t = 0, u = 2, v = 0.
  polar(x - std::sin(phi), y - 1.0 + std::cos(phi), u, t);
  if (t < kZero) return false;
  v = mod2pi(phi - t);
  return v >= kZero;
}
// 8.2
bool lpSpRp(double x, double y, double phi, double& t, double& u, double& v) {
  double u1, t1;
  polar(x + std::sin(phi), y - 1.0 - std::cos(phi), u1, t1);
  u1 = u1 * u1;
  // The straight crosses between circles turning opposite ways, which needs centres at least two
  // radii apart. `u1` is squared here: a squared distance of 8 gives u = 2.
  if (u1 < 4.0) return false;
  u = std::sqrt(u1 - 4.0);
  t = mod2pi(t1 + std::atan2(2.0, u));
  v = mod2pi(t - phi);
  return t >= kZero && v >= kZero;
}
// 8.3 and 8.4
bool lpRmL(double x, double y, double phi, double& t, double& u, double& v) {
  double u1, theta;
  polar(x - std::sin(phi), y - 1.0 + std::cos(phi), u1, theta);
  // The middle circle must touch both others, so their centres can be at most 4 radii apart. At 4
  // the middle arc is a half turn in reverse, at 0 it vanishes.
  if (u1 > 4.0) return false;
  u = -2.0 * std::asin(0.25 * u1);
  t = mod2pi(theta + 0.5 * u + kPi);
  v = mod2pi(phi - t + u);
  // -kZero is +1e-9, the same slack for a length that must be negative. The sign of `v` is left
  // open, which is how one function covers both formulas.
  return t >= kZero && u <= -kZero;
}
// 8.7
bool lpRupLumRm(double x, double y, double phi, double& t, double& u, double& v) {
  const double xi = x + std::sin(phi), eta = y - 1.0 - std::cos(phi);
  const double rho = 0.25 * (2.0 + std::sqrt(xi * xi + eta * eta));
  // Reached when the centres are more than 2 radii apart, where acos has no answer. The two middle
  // arcs are equal in size and driven in opposite directions.
  if (rho > 1.0) return false;
  u = std::acos(rho);
  tauOmega(u, -u, xi, eta, phi, t, v);
  return t >= kZero && v <= -kZero;
}
// 8.8
bool lpRumLumRp(double x, double y, double phi, double& t, double& u, double& v) {
  const double xi = x + std::sin(phi), eta = y - 1.0 - std::cos(phi);
  const double rho = (20.0 - xi * xi - eta * eta) / 16.0;
  // Limits the squared distance of the centres to 4 through 20. At 4 the middle arcs are 0, at 20
  // they are quarter turns.
  if (rho < 0.0 || rho > 1.0) return false;
  u = -std::acos(rho);
  if (u < -0.5 * kPi) return false;
  tauOmega(u, u, xi, eta, phi, t, v);
  return t >= kZero && v >= kZero;
}
// 8.9
bool lpRmSmLm(double x, double y, double phi, double& t, double& u, double& v) {
  double rho, theta;
  polar(x - std::sin(phi), y - 1.0 + std::cos(phi), rho, theta);
  if (rho < 2.0) return false;
  const double r = std::sqrt(rho * rho - 4.0);
  // The second arc is a fixed quarter turn that `make` adds, so only the straight is solved here.
  // It must be driven in reverse, which needs r of at least 2.
  u = 2.0 - r;
  t = mod2pi(theta + std::atan2(r, -2.0));
  v = mod2pi(phi - 0.5 * kPi - t);
  return t >= kZero && u <= -kZero && v <= -kZero;
}
// 8.10
bool lpRmSmRm(double x, double y, double phi, double& t, double& u, double& v) {
  double rho, theta;
  // The arguments are the centre offset turned by a quarter turn, so the angle returned is the
  // first arc directly.
  polar(-(y - 1.0 - std::cos(phi)), x + std::sin(phi), rho, theta);
  if (rho < 2.0) return false;
  t = theta;
  u = 2.0 - rho;
  v = mod2pi(t + 0.5 * kPi - phi);
  return t >= kZero && u <= -kZero && v <= -kZero;
}
// 8.11
bool lpRmSLmRp(double x, double y, double phi, double& t, double& u, double& v) {
  const double xi = x + std::sin(phi), eta = y - 1.0 - std::cos(phi);
  double rho, theta;
  polar(xi, eta, rho, theta);
  if (rho < 2.0) return false;
  // Between two fixed quarter turns the straight is in reverse only if the squared centre distance
  // is at least 20. The quarter turns cancel in the heading, leaving v = t - phi.
  u = 4.0 - std::sqrt(rho * rho - 4.0);
  if (u > -kZero) return false;
  t = mod2pi(std::atan2((4.0 - u) * xi - 2.0 * eta, -2.0 * xi + (u - 4.0) * eta));
  v = mod2pi(t - phi);
  return t >= kZero && v >= kZero;
}

using Formula = bool (*)(double, double, double, double&, double&, double&);

/// Tries `f` under the four symmetries; `word`/`reflected` name the plain and the reflected
/// word; `make` turns (t, u, v) into the pieces' lengths.
template <typename Make>
void family(std::vector<Candidate>& out, Formula f, double x, double y, double phi, Word word,
            Word reflected, Make make) {
  // Written by `f` even when it returns false, so they are read only after a true result. The
  // fourth case applies both flips at once, and phi keeps its sign.
  double t, u, v;
  if (f(x, y, phi, t, u, v)) out.push_back(make(word, t, u, v, 1.0));
  if (f(-x, y, -phi, t, u, v)) out.push_back(make(word, t, u, v, -1.0));
  if (f(x, -y, -phi, t, u, v)) out.push_back(make(reflected, t, u, v, 1.0));
  if (f(-x, -y, phi, t, u, v)) out.push_back(make(reflected, t, u, v, -1.0));
}

// Eleven families of four cases, so at most 44 candidates for a goal given in radii in the start's
// frame. A candidate is only a proposal; reedsSheppCurves() drives each one to see whether it
// arrives.
std::vector<Candidate> candidates(double x, double y, double phi) {
  std::vector<Candidate> out;
  const double h = 0.5 * kPi;
  auto three = [](Word w, double t, double u, double v, double s) {
    return Candidate{w, {s * t, s * u, s * v, 0, 0}, 3};
  };
  // For a path read from its end: the pieces swap places but keep their signs.
  auto threeBack = [](Word w, double t, double u, double v, double s) {
    return Candidate{w, {s * v, s * u, s * t, 0, 0}, 3};
  };
  // CSC
  family(out, lpSpLp, x, y, phi, "LSL", "RSR", three);
  family(out, lpSpRp, x, y, phi, "LSR", "RSL", three);
  // CCC, also read backwards
  const double xb = x * std::cos(phi) + y * std::sin(phi);
  const double yb = x * std::sin(phi) - y * std::cos(phi);
  family(out, lpRmL, x, y, phi, "LRL", "RLR", three);
  // xb and yb are the goal as the backwards-read path sees it. The word reads the same both ways
  // here, so only the lengths are reversed.
  family(out, lpRmL, xb, yb, phi, "LRL", "RLR", threeBack);
  // CCCC
  family(out, lpRupLumRm, x, y, phi, "LRLR", "RLRL",
         [](Word w, double t, double u, double v, double s) {
           // The second middle arc has the opposite sign of the first, so the car changes gear
           // between them.
           return Candidate{w, {s * t, s * u, -s * u, s * v, 0}, 4};
         });
  family(out, lpRumLumRp, x, y, phi, "LRLR", "RLRL",
         [](Word w, double t, double u, double v, double s) {
           return Candidate{w, {s * t, s * u, s * u, s * v, 0}, 4};
         });
  // CCSC, also read backwards
  auto ccsc = [h](Word w, double t, double u, double v, double s) {
    return Candidate{w, {s * t, -s * h, s * u, s * v, 0}, 4};
  };
  // The mirror order of ccsc, with the quarter turn third. The words passed with it are spelled
  // backwards to match.
  auto cscc = [h](Word w, double t, double u, double v, double s) {
    return Candidate{w, {s * v, s * u, -s * h, s * t, 0}, 4};
  };
  family(out, lpRmSmLm, x, y, phi, "LRSL", "RLSR", ccsc);
  family(out, lpRmSmRm, x, y, phi, "LRSR", "RLSL", ccsc);
  family(out, lpRmSmLm, xb, yb, phi, "LSRL", "RSLR", cscc);
  family(out, lpRmSmRm, xb, yb, phi, "RSRL", "LSLR", cscc);
  // CCSCC
  family(out, lpRmSLmRp, x, y, phi, "LRSLR", "RLSRL",
         [h](Word w, double t, double u, double v, double s) {
           return Candidate{w, {s * t, -s * h, s * u, -s * h, s * v}, 5};
         });
  return out;
}

Steer steerOf(char c) {
  return c == 'L' ? Steer::Up : c == 'R' ? Steer::Down : Steer::Straight;
}

}  // namespace

double wrapAngle(double a) {
  return mod2pi(a);
}

// Moves exactly along a circle or a line; a negative length reverses. From the origin at heading 0
// with radius 5, Up for 7.85 m (a quarter turn) ends near (5, 5) heading pi/2, and the same length
// in reverse near (-5, 5) heading -pi/2. Only arcs wrap the heading; a straight returns it as
// given.
Pose drive(const Pose& from, Steer steer, double length_m, double radius_m) {
  Pose p = from;
  const double h = from.heading_rad;
  if (steer == Steer::Straight) {
    p.x_m += length_m * std::cos(h);
    p.z_m += length_m * std::sin(h);
    return p;
  }
  const double turn = length_m / radius_m;
  if (steer == Steer::Up) {
    p.x_m += radius_m * (std::sin(h + turn) - std::sin(h));
    p.z_m += radius_m * (std::cos(h) - std::cos(h + turn));
    p.heading_rad = mod2pi(h + turn);
  } else {
    p.x_m += radius_m * (std::sin(h) - std::sin(h - turn));
    p.z_m += radius_m * (std::cos(h - turn) - std::cos(h));
    p.heading_rad = mod2pi(h - turn);
  }
  return p;
}

// Drives whole pieces until the one holding `distance_m`. With pieces 3 and -2, distance 4 is 1 m
// into the reverse piece. Distances below 0 give the start, those past the end give the end. A
// point on a join belongs to the earlier piece, and `reverse` is left untouched if the curve has
// no pieces.
Pose poseAlong(const Pose& from, const Curve& curve, double radius_m, double distance_m,
               bool* reverse) {
  Pose p = from;
  double left = std::max(0.0, distance_m);
  for (const CurvePiece& piece : curve.pieces) {
    const double len = std::abs(piece.length_m);
    if (len <= 0.0) continue;
    const double sign = piece.length_m < 0 ? -1.0 : 1.0;
    if (reverse) *reverse = sign < 0;
    if (left <= len) return drive(p, piece.steer, sign * left, radius_m);
    p = drive(p, piece.steer, piece.length_m, radius_m);
    left -= len;
  }
  return p;
}

std::vector<Curve> reedsSheppCurves(const Pose& from, const Pose& to, double radius_m) {
  std::vector<Curve> out;
  // Also catches NaN. The caller gets an empty list, as when no word fits.
  if (!(radius_m > 0.0)) return out;
  const double dx = to.x_m - from.x_m, dz = to.z_m - from.z_m;
  const double c = std::cos(from.heading_rad), s = std::sin(from.heading_rad);
  // Turns the goal into the start's frame, x ahead and y to the side of rising heading, and scales
  // it to a radius of 1. With radius 5, a goal 10 m ahead becomes x = 2, y = 0.
  const double x = (c * dx + s * dz) / radius_m;
  const double y = (-s * dx + c * dz) / radius_m;
  const double phi = mod2pi(to.heading_rad - from.heading_rad);
  for (const Candidate& cand : candidates(x, y, phi)) {
    Curve curve;
    for (int i = 0; i < cand.n; ++i) {
      const double len = cand.t[i] * radius_m;
      // Pieces of no length would add stretches that do not move the car. Without them, different
      // words can shrink to the same curve: a goal straight ahead leaves a single straight from
      // both LSL and RSR.
      if (std::abs(len) < 1e-9) continue;
      curve.pieces.push_back({steerOf(cand.word[i]), len});
      curve.length_m += std::abs(len);
    }
    // Keep only what really arrives: a word whose formula does not fit this goal is dropped.
    const Pose end = poseAlong(from, curve, radius_m, curve.length_m + 1.0);
    // Allows 1 mm in position and 0.001 rad in heading. The heading difference is wrapped so that
    // values either side of pi compare as close.
    if (std::hypot(end.x_m - to.x_m, end.z_m - to.z_m) > 1e-3 ||
        std::abs(mod2pi(end.heading_rad - to.heading_rad)) > 1e-3)
      continue;
    out.push_back(std::move(curve));
  }
  // Shortest first, which the planner's finish() relies on when it tries only the front of the
  // list.
  std::sort(out.begin(), out.end(),
            [](const Curve& a, const Curve& b) { return a.length_m < b.length_m; });
  return out;
}

}  // namespace bp::planning
