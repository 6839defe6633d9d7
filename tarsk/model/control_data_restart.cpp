#include "model/control_data_restart.hpp"

#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "input/c_input.hpp"
#include "input/fatal_stops.hpp"
#include "input/number_text.hpp"
#include "run/control_data.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

namespace {

void need(veldran::RecordReader& r) {
  if (!r.next_record()) r.fail("control-data record missing");
}

// Zero or a positive normal number.
bool usable_increment(double dt) { return dt == 0.0 || (std::isnormal(dt) && dt > 0.0); }

}  // namespace

void DUMP_CTRL(C_INPUT& c, const CTRL_DB& d, veldran::RecordWriter& w) {
  try {
    w.begin().put_int(d.NDIME).put_int(d.NDOFN).put_int(d.NEULR).put_int(d.NTYPE);
    w.put_int(d.NLOAD).put_int(d.NPOIN).put_int(d.NPOIN_OLD).end();
    w.begin().put_int(d.NEQ).put_int(static_cast<std::int32_t>(d.MEM)).end();
    w.begin().put_text(d.STRATEGY_TYPE, 6).put_text(d.TITLE, 99).end();
    w.begin().put_int(d.ISTEP).put_int(d.ISTRA).put_int(d.NCDLT).end();
    w.begin().put_real(d.DTUSER).put_real(d.DTSCAL).put_real(d.BEGTM).put_real(d.ENDTM);
    w.put_real(d.DTIME).put_real(d.DTOLD).put_real(d.TTIME).put_real(d.MSCALE).end();
    w.begin().put_ints(d.contact_pairs).put_int(d.NCONT).put_ints(d.contact_used);
    for (bool b : d.contact_active) w.put_logical(b);
    for (bool b : d.shell_face) w.put_logical(b);
    w.put_int(d.reserved).end();
    w.begin().put_int(d.IFIXD).put_int(d.IFUNC).put_int(d.NACCE).put_real(d.DTREC);
    w.put_real(d.accel_start).put_real(d.accel_factor).put_reals(d.ground).put_real(d.DTSTOP).end();
  } catch (const veldran::RecordError&) {
    RUNEN2(c, "");
  }
}

void REST_CTRL(C_INPUT& c, CTRL_DB& d, veldran::RecordReader& r) {
  try {
    CTRL_DB n = d;
    need(r);
    n.NDIME = r.get_int();
    n.NDOFN = r.get_int();
    n.NEULR = r.get_int();
    n.NTYPE = r.get_int();
    n.NLOAD = r.get_int();
    n.NPOIN = r.get_int();
    n.NPOIN_OLD = r.get_int();
    if (n.NDIME < 2 || n.NDIME > 3 || n.NDOFN < n.NDIME || n.NDOFN > 9 ||
        (n.NEULR != 0 && n.NEULR != (n.NDIME == 3 ? 9 : 1)) || n.NLOAD < 0 || n.NPOIN < 0 ||
        n.NPOIN_OLD < 0)
      r.fail("control-data counts out of range");
    // The nodal records follow in this file: at least a dof code (4 bytes) per node and dof, a
    // real per node, dof and load.
    const std::uint64_t left = r.bytes_left();
    const std::uint64_t dofs = static_cast<std::uint64_t>(n.NDOFN) * static_cast<std::uint64_t>(n.NPOIN);
    if (4 * dofs > left || 8 * dofs * static_cast<std::uint64_t>(n.NLOAD) > left)
      r.fail("control-data counts larger than the file holds");
    need(r);
    n.NEQ = r.get_int();
    n.MEM = r.get_int();
    // Four reals per equation follow with the nodal records.
    if (n.NEQ < 0 || 32 * static_cast<std::uint64_t>(n.NEQ) > left || n.MEM <= 0)
      r.fail("control-data sizes out of range");
    need(r);
    n.STRATEGY_TYPE = rtrim_copy(r.get_text(6));
    n.TITLE = rtrim_copy(r.get_text(99));
    need(r);
    n.ISTEP = r.get_int();
    n.ISTRA = r.get_int();
    n.NCDLT = r.get_int();
    // The counters go on from these values: one at the top of the int range would overflow.
    // NCDLT may be anything: 0 or less means the increment is never recomputed.
    if (n.ISTEP < 0 || n.ISTEP == INT_MAX || n.ISTRA < 0 || n.ISTRA == INT_MAX)
      r.fail("control-data counters out of range");
    need(r);
    n.DTUSER = r.get_real();
    n.DTSCAL = r.get_real();
    n.BEGTM = r.get_real();
    n.ENDTM = r.get_real();
    n.DTIME = r.get_real();
    n.DTOLD = r.get_real();
    n.TTIME = r.get_real();
    n.MSCALE = r.get_real();
    // The run goes on with these increments until the next is computed (never, when it is the
    // user's): a negative, infinite or subnormal one would step forever.
    if (!usable_increment(n.DTUSER) || !usable_increment(n.DTIME) || !usable_increment(n.DTOLD))
      r.fail("time increment out of range");
    need(r);
    r.get_ints(n.contact_pairs);
    n.NCONT = r.get_int();
    r.get_ints(n.contact_used);
    for (std::size_t i = 0; i < n.contact_active.size(); ++i) n.contact_active[i] = r.get_logical();
    for (std::size_t i = 0; i < n.shell_face.size(); ++i) n.shell_face[i] = r.get_logical();
    n.reserved = r.get_int();
    if (n.NCONT < 0 || n.NCONT > 8) r.fail("contact count out of range");
    need(r);
    n.IFIXD = r.get_int();
    n.IFUNC = r.get_int();
    n.NACCE = r.get_int();
    n.DTREC = r.get_real();
    n.accel_start = r.get_real();
    n.accel_factor = r.get_real();
    r.get_reals(n.ground);
    if (n.NACCE < 0) r.fail("accelerogram size out of range");
    // The collapse check goes on with the strategy's DTSTOP; a dump of an earlier build ends
    // the record before it and leaves the default.
    if (r.remaining() >= 8) {
      n.DTSTOP = r.get_real();
      if (!(n.DTSTOP >= 0.0 && n.DTSTOP < 1.0)) r.fail("DTSTOP out of range");
    }
    d = n;
  } catch (const veldran::RecordError& e) {
    RUNEND(c, std::string("REST_CTRL: ") + e.what());
  }
}

}  // namespace tarsk
