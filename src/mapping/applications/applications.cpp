/*
 * Ties application numbers to the functions that carry them out, by handing each pair to the
 * application dispatcher. Registering runs no application; it has to happen before one of these
 * numbers is asked for. Each function is declared by one of the included application headers, so a
 * new application needs both its include and its registration here.
 */
#include "mapping/applications/applications.h"

#include "mapping/application_dispatcher.h"
#include "mapping/applications/activity_contours.h"
#include "mapping/applications/boundary_pressures.h"
#include "mapping/applications/boundary_temperatures.h"
#include "mapping/applications/contour_sections.h"
#include "mapping/applications/database_conversion.h"
#include "mapping/applications/driving_force.h"
#include "mapping/applications/liquidus_projection.h"
#include "mapping/applications/phase_contours.h"
#include "mapping/applications/scheil.h"
#include "mapping/applications/section_surface_view.h"
#include "mapping/applications/stream_mixing.h"
#include "mapping/applications/surfaces.h"

namespace kv {

void register_single_calculation_applications() {
    register_application(2, ITR2);
    register_application(3, ITR3);
    register_application(5, ITR5);
    register_application(11, ITR11);
    register_application(12, ITR12);
    register_application(15, ITR15);
    register_application(16, ITR16);
    register_application(19, ITR19);
    register_application(21, ITR21);
    register_application(24, ITR24);
    register_application(28, ITR28);
    register_application(29, ITR29);
    register_application(33, ITR33);
}

}  // namespace kv
