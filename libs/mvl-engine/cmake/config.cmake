# Configuration records: the embedded built-in application profiles.
mvl_embed(engine-obj APP_PROFILES_JSON data/app_profiles.json)
