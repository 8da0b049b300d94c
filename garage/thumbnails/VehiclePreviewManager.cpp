/*
 * Makes, caches and stores the vehicle pictures. LoadPreviews fills the cache from the files and
 * hands the records without a usable one to GenerateVehicleThumbs, which queues them and starts
 * RunJobs unless it is already going. PictureOne then places the vehicle, lets it settle, captures
 * it and passes the result to AddVehicleThumb, which updates the cache and queues the file that
 * Update later writes. The jobs suspend between frames while other calls may change the queue, the
 * current record or the owned list, so that state is checked again after a wait.
 */
#include "garage/thumbnails/VehiclePreviewManager.h"

#include <algorithm>
#include <filesystem>

#include "frame/catalogue/VehicleList.h"
#include "frame/records/GameData.h"
#include "garage/thumbnails/ThumbnailPicture.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Task.h"
#include "vehicle/assembly/VehiclesManager.h"

namespace offroad {

eng::Handle<VehiclePreviewManager> VehiclePreviewManager::instance;

namespace {

// Compares the record itself, not its id: another record with the same id does not count. Without
// game data nothing is owned.
bool Owned(const std::shared_ptr<VehicleData>& record) {
    const GameData* data = GameData::instance.Get();
    if (!data || !record) return false;
    return std::find(data->vehicleDatas.begin(), data->vehicleDatas.end(), record) != data->vehicleDatas.end();
}

}  // namespace

void VehiclePreviewManager::Awake() {
    instance = this;
    if (auto* camera = thumbnailCamera.Get()) {
        // A target the camera already has is kept at its own size; CaptureFrame scales whatever it
        // reads back.
        if (!camera->renderTarget) camera->renderTarget = std::make_shared<eng::RenderTarget>(renderWidth, renderHeight);
        // It draws only when a picture is taken.
        camera->SetEnabled(false);
    }
}

void VehiclePreviewManager::Update() { files.Step(); }

void VehiclePreviewManager::OnDestroy() {
    // Leaving "Home" loses no picture that was already taken.
    files.Flush();
    // Another manager may have taken over the instance in Awake by now; its entry must stay.
    if (instance.Get() == this) instance = nullptr;
}

eng::Routine VehiclePreviewManager::LoadPreviews() {
    // From here until its job is done, a vehicle without a usable file has no picture in the
    // cache.
    vehicleThumbs.clear();
    std::vector<std::shared_ptr<VehicleData>> missing;
    if (const GameData* data = GameData::instance.Get()) {
        for (const auto& record : data->vehicleDatas) {
            if (!record) continue;
            const std::string path = ThumbnailFiles::PathOf(record->id);
            std::string bytes;
            std::error_code ec;
            // With the error code, exists reports a failed lookup as false instead of throwing, so
            // such a file is simply made again.
            if (!std::filesystem::exists(path, ec) || !eng::Paths::ReadFile(path, bytes)) {
                missing.push_back(record);
                continue;
            }
            eng::Image picture;
            std::string why;
            if (!eng::Png::Decode(bytes, picture, &why)) {
                eng::Log::Warning("Thumbnails: " + path + " is not a picture (" + why + "); it is made again");
                missing.push_back(record);
                continue;
            }
            auto texture = eng::Texture::FromImage(std::move(picture));
            texture->mipmaps = false;
            vehicleThumbs.push_back({record->id, std::move(texture)});
        }
    }
    GenerateVehicleThumbs(missing);
    // The only suspension point in this routine: no other routine can change the vehicle list in
    // the middle of the loop above.
    co_await eng::NextFrame{};
}

void VehiclePreviewManager::GenerateVehicleThumb(std::shared_ptr<VehicleData> vehicle) {
    GenerateVehicleThumbs({std::move(vehicle)});
}

// Null records are dropped here, so the rest of the code can use a queued record without a check.
// Duplicates are kept: a vehicle asked for again while it is being pictured gets a second run,
// whose picture replaces the first.
void VehiclePreviewManager::GenerateVehicleThumbs(const std::vector<std::shared_ptr<VehicleData>>& vehicles) {
    for (const auto& v : vehicles)
        if (v) jobs.push_back(v);
    if (!jobRunning && !jobs.empty()) {
        // Set before the routine starts, so that a further call only adds to the queue and no
        // second RunJobs competes for the one camera.
        jobRunning = true;
        StartRoutine(RunJobs());
    }
}

void VehiclePreviewManager::StressTestThumbnails() {
    if (const GameData* data = GameData::instance.Get()) GenerateVehicleThumbs(data->vehicleDatas);
}

eng::Routine VehiclePreviewManager::RunJobs() {
    while (!jobs.empty()) {
        // The record is taken off the queue before the wait, because jobs can be added or erased
        // meanwhile. Jobs added during the wait are picked up by this same loop.
        std::shared_ptr<VehicleData> record = jobs.front();
        jobs.pop_front();
        co_await PictureOne(record);
    }
    // Nothing suspends between finding the queue empty and clearing jobRunning, so no job can slip
    // in between and be left without a runner.
    DestroyPreviewVehicle();
    current = nullptr;
    jobRunning = false;
}

// The early returns leave the preview vehicle standing; the next call, or the end of RunJobs,
// removes it.
eng::Routine VehiclePreviewManager::PictureOne(std::shared_ptr<VehicleData> record) {
    DestroyPreviewVehicle();
    // A vehicle sold while it waited has nothing to be pictured for.
    if (!Owned(record)) co_return;
    current = record;
    auto item = VehicleList::instance ? VehicleList::instance->GetVehicleByNameID(record->name_id) : nullptr;
    VehiclesManager* manager = VehiclesManager::instance.Get();
    if (!item || !manager) {
        eng::Log::Error("Thumbnails: no catalogue entry or vehicles manager for " + record->name_id);
        co_return;
    }
    const eng::Vector3 at = spawnPoint ? spawnPoint->position() : eng::Vector3(0.0f);
    // The callback holds a handle instead of the bare pointer, since the manager may be gone when
    // the vehicle is ready.
    eng::Handle<VehiclePreviewManager> self(this);
    eng::Task<VehicleMain*> made =
        manager->InstantiateVehicle(item, record, at, eng::Vector3(0, 180, 0), [self, at](VehicleMain* vehicle) {
            VehiclePreviewManager* m = self.Get();
            if (!m || !vehicle) return;
            m->currentPreviewVehicle = vehicle;
            if (auto* body = vehicle->rb.Get()) {
                // With all six axes frozen the body stays at the picture place while it settles.
                // The pose is set before the camera is framed, because FrameCamera reads the
                // vehicle's position.
                body->freezePositionX = body->freezePositionY = body->freezePositionZ = true;
                body->freezeRotationX = body->freezeRotationY = body->freezeRotationZ = true;
                body->SetVelocity(eng::Vector3(0.0f));
            }
            vehicle->transform()->SetPositionAndRotation(at, eng::Quat::Euler(eng::Vector3(0, 180, 0)));
            m->FrameCamera(*vehicle);
        });
    while (!made.IsCompleted()) co_await eng::NextFrame{};
    bool failed = made.IsFaulted();
    VehicleMain* vehicle = failed ? nullptr : made.Result();
    if (!vehicle || !currentPreviewVehicle) {
        // The place is empty: a picture of it would only hide the one kept before.
        eng::Log::Error("Thumbnails: " + record->name_id + " could not be made; its picture is kept as it was");
        co_return;
    }
    co_await eng::WaitSeconds{settleSeconds};
    // Much can happen during the wait: RemoveVehicleThumb clears current, the record can leave the
    // owned list and the vehicle can be destroyed. In each case the job ends here, so a removed
    // picture is not added again.
    if (current != record || !Owned(record) || !currentPreviewVehicle) co_return;
    // Framed a second time, from the position and dimensions the vehicle has after settling.
    FrameCamera(*currentPreviewVehicle.Get());
    eng::Image picture;
    if (!CaptureFrame(picture)) {
        eng::Log::Error("Thumbnails: the picture of " + record->name_id + " cannot be read back; the one kept before stays");
        co_return;
    }
    AddVehicleThumb(record->id, std::move(picture));
}

void VehiclePreviewManager::DestroyPreviewVehicle() {
    if (auto* v = currentPreviewVehicle.Get()) eng::Destroy(v->gameObject);
    // Cleared at once, so that checks of the handle fail from here on, whenever the object itself
    // goes.
    currentPreviewVehicle = nullptr;
}

void VehiclePreviewManager::FrameCamera(VehicleMain& vehicle) {
    eng::Camera* camera = thumbnailCamera.Get();
    if (!camera) return;
    eng::Vector3 dims(2.0f, 2.0f, 4.0f);
    if (auto* vc = vehicle.vehicleController.Get()) dims = vc->Dimensions();
    eng::Transform* t = camera->transform();
    t->SetPosition(ThumbnailCameraPosition(vehicle.transform()->position(), dims, camera->fieldOfView, t->forward()));
}

bool VehiclePreviewManager::CaptureFrame(eng::Image& out) {
    eng::Camera* camera = thumbnailCamera.Get();
    if (!camera) return false;
    if (!camera->renderTarget) camera->renderTarget = std::make_shared<eng::RenderTarget>(renderWidth, renderHeight);
    // The camera is disabled, so it has to be told to draw.
    camera->Render();
    eng::Image picture;
    if (!camera->renderTarget->ReadBackPixels(picture) || picture.empty()) return false;
    // out is first written here, so a failed read-back leaves the caller's picture untouched.
    // Scaling comes before the alpha pass, which then only visits the pixels that are kept.
    out = ResizePicture(picture, thumbWidth, thumbHeight);
    // The picture is a vehicle on its own: nothing in it is see-through.
    for (size_t i = 3; i < out.byteSize(); i += 4) out.data()[i] = 255;
    return !out.empty();
}

std::shared_ptr<eng::Texture> VehiclePreviewManager::GetVehicleThumb(int vehicle_id) const {
    for (const auto& t : vehicleThumbs)
        if (t.vehicle_id == vehicle_id) return t.thumb_image;
    return nullptr;
}

void VehiclePreviewManager::AddVehicleThumb(int vehicle_id, eng::Image picture) {
    std::string png, why;
    // Encoding comes first for two reasons: the picture is moved into the texture below, and a
    // failure here leaves both the cached picture and the file as they were.
    if (!eng::Png::Encode(picture, png, &why)) {
        eng::Log::Error("Thumbnails: the picture of vehicle " + std::to_string(vehicle_id) + " cannot be encoded: " + why);
        return;
    }
    auto texture = eng::Texture::FromImage(std::move(picture));
    texture->mipmaps = false;
    // An existing entry gets a new texture object; whoever still holds the old one keeps showing
    // the old picture until they ask again.
    auto it = std::find_if(vehicleThumbs.begin(), vehicleThumbs.end(),
                           [&](const VehicleThumb& t) { return t.vehicle_id == vehicle_id; });
    if (it != vehicleThumbs.end()) it->thumb_image = std::move(texture);
    else vehicleThumbs.push_back({vehicle_id, std::move(texture)});
    files.Write(vehicle_id, std::move(png));
}

void VehiclePreviewManager::RemoveVehicleThumb(int vehicle_id) {
    std::erase_if(vehicleThumbs, [&](const VehicleThumb& t) { return t.vehicle_id == vehicle_id; });
    std::erase_if(jobs, [&](const std::shared_ptr<VehicleData>& r) { return r->id == vehicle_id; });
    // Tells a job that is running for this vehicle to stop after its wait, before it captures
    // anything.
    if (current && current->id == vehicle_id) current = nullptr;
    files.Remove(vehicle_id);
}

}  // namespace offroad
