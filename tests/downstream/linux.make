PLATFORM = linux
