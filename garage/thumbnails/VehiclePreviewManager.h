#pragma once
// The picture of each owned vehicle as it is configured: made at a picture place of "Home" far
// from the stand by a camera of its own, kept in memory by vehicle id and stored in the data
// folder, so that later starts only read the files.
//
// Picture jobs wait in a queue and run one at a time, since there is one place and one camera. A
// job whose vehicle cannot be made, or whose picture cannot be read back, leaves the picture held
// before; a file that does not decode is passed over and made again.
#include <deque>
#include <memory>
#include <vector>

#include "frame/records/VehicleData.h"
#include "garage/thumbnails/ThumbnailFiles.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Routine.h"
#include "platform/render/Components.h"
#include "platform/render/Texture.h"
#include "vehicle/body/VehicleMain.h"

namespace offroad {

class VehiclePreviewManager : public eng::Component {
    ENG_COMPONENT(VehiclePreviewManager)

    struct VehicleThumb {
        int vehicle_id = 0;
        std::shared_ptr<eng::Texture> thumb_image;
    };

    static eng::Handle<VehiclePreviewManager> instance;

    eng::Handle<eng::Transform> spawnPoint;
    eng::Handle<eng::Camera> thumbnailCamera;
    // The camera draws at the render size; the picture is kept and stored at the thumbnail size.
    int renderWidth = 512, renderHeight = 320;
    int thumbWidth = 256, thumbHeight = 160;
    // How long a made vehicle settles before its picture is taken.
    float settleSeconds = 0.5f;
    ENG_FIELDS(VehiclePreviewManager, spawnPoint, thumbnailCamera, renderWidth, renderHeight, thumbWidth, thumbHeight,
               settleSeconds)

    std::vector<VehicleThumb> vehicleThumbs;
    eng::Handle<VehicleMain> currentPreviewVehicle;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Rebuilds the cache from the files of the owned vehicles; a vehicle without a readable file
    // gets a picture job.
    eng::Routine LoadPreviews();
    void GenerateVehicleThumb(std::shared_ptr<VehicleData> vehicle);
    void GenerateVehicleThumbs(const std::vector<std::shared_ptr<VehicleData>>& vehicles);
    void StressTestThumbnails();
    std::shared_ptr<eng::Texture> GetVehicleThumb(int vehicle_id) const;
    // Caches the picture and queues its file.
    void AddVehicleThumb(int vehicle_id, eng::Image picture);
    // Drops the picture, the jobs waiting for that id, and the file.
    void RemoveVehicleThumb(int vehicle_id);
    // Draws the camera once and reads its picture back at the thumbnail size; false when the
    // device cannot read it.
    bool CaptureFrame(eng::Image& out);
    // Puts the camera where it frames the vehicle.
    void FrameCamera(VehicleMain& vehicle);

    // Jobs waiting or running, and file operations waiting.
    bool Busy() const { return jobRunning || !jobs.empty() || files.Pending(); }
    ThumbnailFiles& Files() { return files; }

private:
    eng::Routine RunJobs();
    eng::Routine PictureOne(std::shared_ptr<VehicleData> record);
    void DestroyPreviewVehicle();
    ThumbnailFiles files;
    std::deque<std::shared_ptr<VehicleData>> jobs;
    bool jobRunning = false;
    // The record being pictured; cleared when its vehicle leaves during the job.
    std::shared_ptr<VehicleData> current;
};

}  // namespace offroad
