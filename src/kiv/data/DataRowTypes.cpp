/*
 * Ties each table's row class to the name the data table service looks it up by. The prefix plus a
 * table's name must equal a registered name: "KivSpace.DR" and "Level" make "KivSpace.DRLevel".
 * The ten registrations match the ten entries of kDataTableNames, so a new table needs a line in
 * both places, and this has to run before tables are loaded by name.
 */
#include "kiv/data/DataRowTypes.h"

#include "framework/datatable/DataTableService.h"
#include "kiv/data/DRCameraScale.h"
#include "kiv/data/DREntity.h"
#include "kiv/data/DRLevel.h"
#include "kiv/data/DRPlayer.h"
#include "kiv/data/DRPlayerLevel.h"
#include "kiv/data/DRPlayerRenderLevel.h"
#include "kiv/data/DRPlayerRenderMoveSpeed.h"
#include "kiv/data/DRPlayerRenderScale.h"
#include "kiv/data/DRRenderMat.h"
#include "kiv/data/DRUIForm.h"

namespace KivSpace {

void RegisterDataRowTypes(framework::DataTableService& dataTables) {
    dataTables.SetRowClassPrefix("KivSpace.DR");
    dataTables.RegisterRowType<DRCameraScale>("KivSpace.DRCameraScale");
    dataTables.RegisterRowType<DREntity>("KivSpace.DREntity");
    dataTables.RegisterRowType<DRLevel>("KivSpace.DRLevel");
    dataTables.RegisterRowType<DRPlayer>("KivSpace.DRPlayer");
    dataTables.RegisterRowType<DRPlayerLevel>("KivSpace.DRPlayerLevel");
    dataTables.RegisterRowType<DRPlayerRenderLevel>("KivSpace.DRPlayerRenderLevel");
    dataTables.RegisterRowType<DRPlayerRenderMoveSpeed>("KivSpace.DRPlayerRenderMoveSpeed");
    dataTables.RegisterRowType<DRPlayerRenderScale>("KivSpace.DRPlayerRenderScale");
    dataTables.RegisterRowType<DRRenderMat>("KivSpace.DRRenderMat");
    dataTables.RegisterRowType<DRUIForm>("KivSpace.DRUIForm");
}

}  // namespace KivSpace
